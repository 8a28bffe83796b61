#include "platform/CpuLevel.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define ZEK_CPU_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kEdxCmov = 1u << 15;
constexpr uint32_t kEdxMmx = 1u << 23;
constexpr uint32_t kEdxFxsr = 1u << 24;
constexpr uint32_t kEdxSse = 1u << 25;
constexpr uint32_t kEdxSse2 = 1u << 26;
constexpr uint32_t kEcxSse3 = 1u << 0;

// Level from the feature words alone, before the SSE state check.
int FeatureLevel(uint32_t edx, uint32_t ecx) {
  if (!(edx & kEdxMmx)) return 0;
  if (!(edx & kEdxCmov)) return 1;
  if ((edx & (kEdxFxsr | kEdxSse)) != (kEdxFxsr | kEdxSse)) return 2;
  if (!(edx & kEdxSse2)) return 3;
  if (!(ecx & kEcxSse3)) return 4;
  return 5;
}

#if ZEK_CPU_X86
// Flips one word of the saved XMM area, restores, saves again and looks whether the flip came back;
// a system that does not keep the SSE state loses it. The original state is put back afterwards.
__attribute__((target("fxsr"), noinline)) bool SseStateSurvivesRestore() {
  constexpr int kWord = 268;
  constexpr uint32_t kFlip = 0xD95A34BEu;
  alignas(16) unsigned char original[512];
  alignas(16) unsigned char changed[512];
  alignas(16) unsigned char check[512];
  std::memset(original, 0, sizeof original);
  std::memset(check, 0, sizeof check);
  _fxsave(original);
  std::memcpy(changed, original, sizeof changed);
  uint32_t word;
  std::memcpy(&word, changed + kWord, 4);
  word ^= kFlip;
  std::memcpy(changed + kWord, &word, 4);
  _fxrstor(changed);
  _fxsave(check);
  _fxrstor(original);
  uint32_t seen;
  std::memcpy(&seen, check + kWord, 4);
  return seen == word;
}
#endif

std::atomic<int> g_override{-1};

}  // namespace

int ProcessorLevelFromFindings(const CpuFindings& findings) {
  if (!findings.cpuidPresent || findings.highestLeaf == 0) return 0;
  int level = FeatureLevel(findings.edx, findings.ecx);
  if (level >= 3 && !findings.sseStateSaved) level = 2;
  return level;
}

CpuFindings ReadCpuFindings() {
  CpuFindings findings;
#if ZEK_CPU_X86
  // __get_cpuid_max answers 0 when the identification flag cannot be toggled (no CPUID).
  unsigned int highest = __get_cpuid_max(0, nullptr);
  if (highest == 0) return findings;
  findings.cpuidPresent = true;
  findings.highestLeaf = highest;
  unsigned int a = 0, b = 0, c = 0, d = 0;
  __cpuid(1, a, b, c, d);
  findings.edx = d;
  findings.ecx = c;
  if (FeatureLevel(d, c) >= 3) findings.sseStateSaved = SseStateSurvivesRestore();
#endif
  return findings;
}

int GetProcessorLevel() {
  int pinned = g_override.load(std::memory_order_relaxed);
  if (pinned >= 0) return pinned;
  static const int detected = ProcessorLevelFromFindings(ReadCpuFindings());
  return detected;
}

void SetProcessorLevelOverride(int level) {
  g_override.store(level < 0 ? -1 : level, std::memory_order_relaxed);
}
