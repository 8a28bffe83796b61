// The processor level that picks the alpha-blend routines.
//
// What callers may rely on:
// - Levels: 0 no usable CPUID or no MMX; 1 MMX; 2 MMX and CMOV; 3 also FXSR and SSE; 4 also SSE2;
//   5 also SSE3. A processor of level 3 or above whose system does not keep the SSE state across a
//   save and restore counts as level 2. Processors other than x86 are level 0.
// - The hardware is read once per process; GetProcessorLevel then answers from memory.
// - An override set with SetProcessorLevelOverride replaces the detected level in every later
//   GetProcessorLevel until it is cleared, so tests and benchmarks can pin the level.
#pragma once

#include <cstdint>

// What the processor told about itself.
struct CpuFindings {
  bool cpuidPresent = false;   // the identification flag can be toggled
  uint32_t highestLeaf = 0;    // highest standard CPUID leaf
  uint32_t edx = 0;            // leaf 1 feature words
  uint32_t ecx = 0;
  bool sseStateSaved = false;  // a change to the saved SSE state survived restore and save
};

// The level for a set of findings; needs no hardware.
int ProcessorLevelFromFindings(const CpuFindings& findings);

// Reads this processor: CPUID, and for FXSR/SSE processors the save-and-restore check of the SSE state.
CpuFindings ReadCpuFindings();

// The detected level (read once), or the override when one is set.
int GetProcessorLevel();

// Pins the level answered by GetProcessorLevel; a negative value clears the override.
void SetProcessorLevelOverride(int level);
