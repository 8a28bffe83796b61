// What the house and hotel menus decide, apart from drawing: which buttons the row shows where and
// whether each is enabled, what the description panel says for the hovered button, and which worker topic
// answers a click on a disabled button. The menus (BarMenuHouse.cpp) draw and act on these decisions;
// tests read them without pixels.
//
// What callers may rely on:
// - Every decision reads the plot, its property and the player as they are and changes nothing.
// - A model without a catalogue entry, a damage category outside 1..4 where its text or picture is
//   needed, or an upgrade slot of an unknown kind where its picture is needed: the description keeps what
//   it could decide (the usual title and picture) and the decision answers false. No table is indexed
//   outside its rows.
#pragma once

class CPlot;
class CPlayer;

// The menus' button commands.
enum HouseMenuCommand : int {
  kCmdHouseBuy = 3024,
  kCmdHouseSell = 3025,
  kCmdHouseUnlist = 3026,
  kCmdHouseUpgrade = 3027,
  kCmdHouseRepair = 3028,
  kCmdHouseDemolish = 3029,
  kCmdHouseInspect = 3030,
  kCmdHousePermit = 3031,
  kCmdHouseBuyOfferless = 3032,
  kCmdHouseBuyLowball = 3033,
  kCmdHousePaint = 3034,
  kCmdHouseLandscape = 3035,
  kCmdHouseRestore = 3036,
};

// The bar menu the paint button opens.
constexpr int kBarMenuPaint = 20;

// Whether the id is one of the menu's buttons (the hotel has no repair, inspect, permit or landscape).
bool IsHouseMenuCommand(int id, bool hotel);

// The level the rules read: game mode (0 career, 1 casual), level number, whether it is a tutorial
// level, and whether its goals ask for inspections or permits (their buttons then show before the level
// that unlocks them, or the goal could never be met).
struct HouseMenuLevel {
  int mode;
  int level;
  bool tutorial;
  bool asksInspections = false;
  bool asksPermits = false;
};
// The running level's.
HouseMenuLevel GetHouseMenuLevel();

// --- Button row ---------------------------------------------------------------------------------------

struct HouseButton {
  int id;
  int x;
  const char* imageSet;
  bool disabled;
};
constexpr int kHouseButtonMax = 9;
constexpr int kHouseButtonY = 704;
// Each button's click area reaches this far beyond its picture on both sides.
constexpr int kHouseButtonWiden = 5;

// The row for the plot, in order, into out (room for kHouseButtonMax); the number of buttons.
int ChooseHouseButtons(const CPlot& plot, bool hotel, const HouseMenuLevel& level, HouseButton* out);

// --- Description panel --------------------------------------------------------------------------------

enum class HouseNeed { kMoney, kOffer, kWorkers, kMaterials, kWorkshop, kGardenCenter, kSawmill, kPermit };

struct HouseNeedRow {
  int line;  // 3..5
  HouseNeed kind;
  int amount;
  bool met;
};

struct HouseValueRow {
  const char* labelKey;
  int amount;
};

struct HouseDescription {
  char title[256];
  char pictureSet[64];
  int pictureFrame;
  // Lines 1 and 2.
  HouseValueRow values[2];
  int valueCount;
  HouseNeedRow needs[3];
  int needCount;
  // Null: no body. The one argument, when there is one, is an amount shown as money.
  const char* bodyKey;
  bool bodyHasMoney;
  int bodyMoney;
};

// The panel for the hovered button (0 or an id that is not the menu's: the house itself).
bool DecideHouseDescription(int hovered, const CPlot& plot, const CPlayer& player, const HouseMenuLevel& level,
                            bool hotel, HouseDescription* out);

// --- Refused clicks -----------------------------------------------------------------------------------

// The worker topic that answers a click on the disabled button; null when nothing is said.
const char* ChooseHouseRefusalTopic(int id, const CPlot& plot, bool hotel);
