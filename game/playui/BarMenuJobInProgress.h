// The job-in-progress menu (bar menu 16), shown while a job runs on the selected plot: the job's meter
// sprite under the bar, the job's panel (meter word, caption, title, picture and value rows as
// DecideJobPanel gives them), and the hand-over to the plot's own menu once the job has ended.
//
// What callers may rely on:
// - The meter is one sprite of id kJobMeterSpriteId whose logic owner is the selected plot; it goes with
//   the menu. Without a selected plot no meter is made and the menu still opens.
// - While open, each frame in which the selected plot has no job asks for the plot's menu (deferred, so
//   the switch happens on a later message).
#pragma once

struct BarMenuRow;
class CBarMenu;

constexpr int kJobMeterSpriteId = 40005;
constexpr int kJobMeterX = 635;
constexpr int kJobMeterY = 715;
constexpr int kJobMeterDepth = 100;

// The meter image set of a job kind; null for the kinds without one and outside 1..15.
const char* GetJobMeterImageSet(int kind);

CBarMenu* CreateBarMenuJobInProgress(const BarMenuRow& row);
