/*
 * Counts frame time down while on, and the mayor repeats the topic every kPeriodMs.
 */
#include "game/screens/PlayReminder.h"

#include "game/play/Person.h"

void CPlayReminder::Tick(int frameMs, const char* topic) {
  if (!on) return;
  countdown -= frameMs;
  if (countdown > 0) return;
  g_Mayor.SayTopic(topic, 0, false);
  countdown = kPeriodMs;
}
