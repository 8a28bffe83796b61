// The mayor's "click PLAY" reminder of the globe and travel screens: once switched on, he says the
// screen's reminder topic every 15 seconds until the screen resets it.
#pragma once

struct CPlayReminder {
  static constexpr int kPeriodMs = 15000;

  bool on = false;
  int countdown = kPeriodMs;

  void Reset() { *this = CPlayReminder(); }
  // Counts the frame down while on; each time the period runs out the mayor says the topic.
  void Tick(int frameMs, const char* topic);
};
