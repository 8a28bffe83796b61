/*
 * Tests how CPUID findings become a processor level from 0 to 5, and how an override replaces the
 * detected level. Each level needs all lower features: MMX gives 1, CMOV gives 2, FXSR and SSE
 * with saved SSE state give 3, SSE2 gives 4 and SSE3 gives 5. When no CPUID is present, the
 * highest standard leaf is 0, or MMX is missing, the level is 0 whatever bits are set. When the
 * system does not save SSE state, the level is capped at 2.
 */
#include "platform/CpuLevel.h"

#include <gtest/gtest.h>

namespace {

// The bit positions of these features in the EDX word of CPUID leaf 1.
constexpr uint32_t kCmov = 1u << 15;
constexpr uint32_t kMmx = 1u << 23;
constexpr uint32_t kFxsr = 1u << 24;
constexpr uint32_t kSse = 1u << 25;
constexpr uint32_t kSse2 = 1u << 26;
// SSE3 is bit 0 of the ECX word of the same leaf.
constexpr uint32_t kSse3 = 1u << 0;

TEST(CpuLevel, FindingsGiveTheLevelOfTheTable) {
  const struct {
    const char* what;
    CpuFindings findings;
    int level;
  } cases[] = {
      {"no CPUID", {false, 5, kMmx | kCmov | kFxsr | kSse | kSse2, kSse3, true}, 0},
      {"no standard leaf", {true, 0, kMmx | kCmov, 0, true}, 0},
      {"no MMX", {true, 1, kCmov | kFxsr | kSse | kSse2, kSse3, true}, 0},
      {"MMX", {true, 1, kMmx, 0, false}, 1},
      {"MMX and SSE without CMOV", {true, 1, kMmx | kFxsr | kSse | kSse2, kSse3, true}, 1},
      {"MMX and CMOV", {true, 1, kMmx | kCmov, 0, false}, 2},
      {"SSE without FXSR", {true, 1, kMmx | kCmov | kSse, 0, true}, 2},
      {"FXSR and SSE", {true, 1, kMmx | kCmov | kFxsr | kSse, 0, true}, 3},
      {"SSE whose state is not saved", {true, 1, kMmx | kCmov | kFxsr | kSse, 0, false}, 2},
      {"SSE2", {true, 2, kMmx | kCmov | kFxsr | kSse | kSse2, 0, true}, 4},
      {"SSE3", {true, 13, kMmx | kCmov | kFxsr | kSse | kSse2, kSse3, true}, 5},
      {"SSE3 whose state is not saved", {true, 13, kMmx | kCmov | kFxsr | kSse | kSse2, kSse3, false}, 2},
      {"SSE3 bit without SSE2", {true, 1, kMmx | kCmov | kFxsr | kSse, kSse3, true}, 3},
  };
  // "SSE3 bit without SSE2" stops at 3, because a higher bit never counts when a lower rung is
  // missing.
  for (const auto& c : cases) EXPECT_EQ(ProcessorLevelFromFindings(c.findings), c.level) << c.what;
}

TEST(CpuLevel, OverrideReplacesTheDetectedLevelUntilCleared) {
  // ReadCpuFindings reads the running processor, so the expected value comes from the same mapping
  // rather than a fixed number.
  const int detected = ProcessorLevelFromFindings(ReadCpuFindings());
  EXPECT_EQ(GetProcessorLevel(), detected);
  SetProcessorLevelOverride(1);
  EXPECT_EQ(GetProcessorLevel(), 1);
  // An override of 0 is a real level, not a reset; only -1 restores the detected level.
  SetProcessorLevelOverride(0);
  EXPECT_EQ(GetProcessorLevel(), 0);
  SetProcessorLevelOverride(-1);
  EXPECT_EQ(GetProcessorLevel(), detected);
}

#if defined(__x86_64__)
// Compiled only for x86-64, where the baseline guarantees at least level 4.
TEST(CpuLevel, ThisSixtyFourBitProcessorKeepsItsSseState) {
  // Every 64-bit x86 processor has MMX, CMOV, FXSR, SSE and SSE2, and the system saves SSE state.
  const CpuFindings findings = ReadCpuFindings();
  EXPECT_TRUE(findings.cpuidPresent);
  EXPECT_GE(findings.highestLeaf, 1u);
  EXPECT_TRUE(findings.sseStateSaved);
  EXPECT_GE(ProcessorLevelFromFindings(findings), 4);
}
#endif

}  // namespace
