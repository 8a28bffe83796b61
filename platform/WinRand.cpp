/*
 * One generator state per thread, stepped once by each WinRand call.
 */
#include "platform/WinRand.h"

namespace {
thread_local unsigned int t_randState = 1;
}

int WinRand() {
  t_randState = t_randState * 214013u + 2531011u;
  // A fresh thread's first call: state becomes 2745024, result 41.
  return (int)((t_randState >> 16) & 0x7FFF);
}

void WinSrand(unsigned int seed) { t_randState = seed; }

unsigned int WinRandGetState() { return t_randState; }

void WinRandRestoreState(unsigned int state) { t_randState = state; }
