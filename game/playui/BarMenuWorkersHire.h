// The hire-progress menu (bar menu 6), open while workers are trained: a meter on the training timer,
// the number in training, and the training loop from Open to Close. When the training ends it hands
// back to the workers menu (2) through the queued bar command.
#pragma once

#include <cstdint>

struct BarMenuRow;
class CBarMenu;

constexpr int32_t kWorkersMeterSpriteId = 40002;

CBarMenu* CreateBarMenuWorkersHire(const BarMenuRow& row);
