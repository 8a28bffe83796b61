// The building menu (id 15) of a finished building: its name, value and what it does for the player,
// demolish and, for the bank, the Cost-Mart and the train station, the income meters and the donation.
//
// What callers may rely on:
// - A donation takes place only while the money reaches the donation and the building is not donated
//   yet; otherwise the command is taken and changes nothing.
// - Demolishing clears only a running income cycle before it asks the plot to demolish; a worker job
//   stays, and the plot then refuses.
#pragma once

#include <cstdint>

struct BarMenuRow;
class CBarMenu;

enum BuildingMenuCommand : int {
  kCmdBuildingDemolish = 3362,
  kCmdBuildingDonate = 3363,
};

constexpr int kBuildingDonation = 100000;
// The income meters: the frame (logic DoNothing) and the job meter over it.
constexpr int32_t kBuildingMeterFrameSpriteId = 40006;
constexpr int32_t kBuildingJobMeterSpriteId = 40005;

// Banks (7), Cost-Marts (18) and train stations (40).
bool IsIncomeBuildingModel(int model);

CBarMenu* CreateBarMenuBuilding(const BarMenuRow& row);
