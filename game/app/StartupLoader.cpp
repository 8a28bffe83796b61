/*
 * Queues start-up steps and runs them in order, for a time slice (RunFor) or to the end (Finish).
 * While steps remain, the engine's pending-loads hook points at FinishStartupLoads, so a missed
 * lookup drains the queue. m_bRunning stops a lookup inside a step from restarting it.
 */
#include "game/app/StartupLoader.h"

#include <utility>

#include "engine/core/ZekMissHook.h"
#include "game/app/StateFactory.h"
#include "platform/Win32Time.h"

CStartupLoader g_StartupLoader;

namespace {
void FinishStartupLoads() { g_StartupLoader.Finish(); }
}  // namespace

void CStartupLoader::Add(Step step) {
  if (!step) return;
  m_steps.push_back(std::move(step));
  SetZekPendingLoads(&FinishStartupLoads);
}

bool CStartupLoader::RunOne() {
  if (m_steps.empty()) return false;
  Step step = std::move(m_steps.front());
  m_steps.pop_front();
  step();
  return true;
}

void CStartupLoader::RunFor(DWORD ms) {
  if (m_bRunning || m_steps.empty()) return;
  m_bRunning = true;
  const DWORD start = timeGetTime();
  // RunOne comes first, so one step runs even when ms is 0; the unsigned difference stays right
  // across a wrap of timeGetTime.
  while (RunOne() && timeGetTime() - start < ms) {
  }
  m_bRunning = false;
  // A step's own lookup may have taken the setting (its miss ran nothing while the step ran).
  SetZekPendingLoads(m_steps.empty() ? nullptr : &FinishStartupLoads);
}

void CStartupLoader::Finish() {
  if (m_bRunning) return;
  m_bRunning = true;
  while (RunOne()) {
  }
  m_bRunning = false;
  SetZekPendingLoads(nullptr);
}

void CStartupLoader::Clear() {
  m_steps.clear();
  SetZekPendingLoads(nullptr);
}

bool RunsBeforeStartupLoads(int stateId) { return stateId == kStateLoading || IsLogoState(stateId); }
