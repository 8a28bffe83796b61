// Tile maps loaded from map bytes written by the test: layers, parallax, wrapping, clamping, zones,
// placed objects parked in grids and activated as the view moves, the world-to-screen transform, and
// refused input.
#include <gtest/gtest.h>

#include "engine/graphics/SpriteFixture.h"
#include "engine/graphics/TileMapBytes.h"
#include "engine/graphics/ZekSpriteGridSet.h"
#include "engine/graphics/ZekTileMapMgr.h"

namespace {

// Does nothing; it is registered under the default object logic name so placed objects can become
// sprites.
uint32_t MapLogic(CZekSprite*) { return 1; }

struct TileMapTest : SpriteFixture {
  CZekTileMapMgr map;

  // The map and the scene point at each other before Init(320, 240), which sets a 320 x 240 view.
  void SetUp() override {
    SpriteFixture::SetUp();
    ASSERT_NE(logics.AddLogic(&MapLogic, "MapLogic", 0), nullptr);
    map.m_id = 0;
    map.m_pScene = &scene;
    scene.m_pTileMapMgr = &map;
    ASSERT_TRUE(map.Init(320, 240));
  }
  void TearDown() override {
    SpriteFixture::TearDown();
    map.Clear();
    scene.m_pTileMapMgr = nullptr;
  }
  // Loads from the test's own buffer so the exact byte count is what the loader sees.
  bool Load(const tilemap::Bytes& bytes) { return map.LoadFromMemory(bytes.data(), bytes.size()); }
  // The state every refused load must leave: no layers, no zones, no main layer.
  void ExpectCleared() {
    EXPECT_EQ(map.GetLayerCount(), 0);
    EXPECT_EQ(map.GetZoneCount(), 0);
    EXPECT_EQ(map.GetMainLayer(), nullptr);
    EXPECT_EQ(map.m_mainIndex, -1);
  }
  static tilemap::Map OneLayer(uint32_t flags, int32_t viewX, int32_t viewY) {
    tilemap::Map m;
    tilemap::Layer l;
    // 0x1 is always added, so the single layer is the main one; callers add 0x4 to make it wrap.
    l.flags = flags | 0x1;
    m.layers = {l};
    m.viewX = viewX;
    m.viewY = viewY;
    return m;
  }
};

// Both forms must give the same manager; only m_flags shows the packed flag 2.
TEST_F(TileMapTest, PlainAndPackedMapsLoadAlike) {
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed);
    ASSERT_TRUE(Load(tilemap::Build(tilemap::SampleMap(), packed)));
    EXPECT_EQ(map.m_name, "TESTMAP");
    EXPECT_EQ(map.m_value748, 0x748u);
    EXPECT_EQ(map.m_flags, packed ? 2u : 0u);
    ASSERT_EQ(map.GetLayerCount(), 2);
    ASSERT_EQ(map.GetZoneCount(), 3);
    EXPECT_EQ(map.m_mainIndex, 0);
    CZekTileLayer* main = map.GetMainLayer();
    ASSERT_EQ(main, map.GetLayer(0));
    EXPECT_EQ(main->m_name, "MAIN");
    EXPECT_EQ(main->m_worldWidth, 640);
    EXPECT_EQ(main->m_worldHeight, 480);
    // Tiles are numbered by index, so column 3 of row 2 on a 20-column layer is 2 * 20 + 3 = 43.
    EXPECT_EQ(main->GetTile(3, 2), 43);
    EXPECT_EQ(main->m_value120, 120);
    EXPECT_EQ(main->m_value144, 144);
    ASSERT_EQ(main->m_imageSets.size(), 2u);
    EXPECT_EQ(main->m_imageSets[0], nullptr);  // no such set loaded
    EXPECT_EQ(main->m_centreX, 320);
    EXPECT_EQ(main->m_centreY, 240);
    // The view is centred on 320,240 with 320 x 240 pixels: left 320 - 160 = 160, right 160 + 320
    // - 1 = 479, top 120, bottom 359.
    EXPECT_EQ(main->m_visible.left, 160);
    EXPECT_EQ(main->m_visible.right, 479);
    EXPECT_EQ(main->m_visible.top, 120);
    EXPECT_EQ(main->m_visible.bottom, 359);
    // Cell (2,1) of the 4-wide cell zone is byte 1 * 4 + 2 = 6, which holds 3.
    EXPECT_EQ(map.GetZone(0)->GetValue(5, 5), 3);
    EXPECT_EQ(map.GetZone(1)->GetValue(15, 15), 5);
    EXPECT_EQ(map.GetZone(2)->GetValue(2, 1), 3);
  }
}

// The back layer's position is the main centre scaled by its parallax percent: 320 * 50% = 160 and
// 240 * 25% = 60.
TEST_F(TileMapTest, OtherLayersFollowTheMainCentreWithParallax) {
  tilemap::Map m = tilemap::SampleMap();
  m.layers[1].parallaxX = 50;
  m.layers[1].parallaxY = 25;
  m.layers[1].columns = 40;  // 1280 wide
  m.layers[1].flags = 0x4;
  ASSERT_TRUE(Load(tilemap::Build(m, false)));
  CZekTileLayer* back = map.GetLayer(1);
  EXPECT_FLOAT_EQ(back->m_x, 160.0f);
  EXPECT_FLOAT_EQ(back->m_y, 60.0f);
  // The main centre is kept in whole pixels (600), and the back layer scales that: 300, and 10 *
  // 25% = 2.5, with a whole-pixel centre of 2.
  map.SetViewPosition(600.7f, 10);
  EXPECT_EQ(map.GetMainLayer()->m_centreX, 600);
  EXPECT_FLOAT_EQ(back->m_x, 300.0f);  // from the main layer's whole-pixel centre
  EXPECT_FLOAT_EQ(back->m_y, 2.5f);
  EXPECT_EQ(back->m_centreY, 2);
}

// With flag 0x4 on a 640-wide world the x is taken modulo the width: -1290 + 3 * 640 = 630, and
// 1300 - 2 * 640 = 20.
TEST_F(TileMapTest, WrappingBringsThePositionIntoTheWorld) {
  const struct {
    int32_t x;
    int32_t expected;
  } cases[] = {{-10, 630}, {-1290, 630}, {640, 0}, {1300, 20}, {639, 639}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    ASSERT_TRUE(Load(tilemap::Build(OneLayer(0x4, c.x, 100), false)));
    EXPECT_FLOAT_EQ(map.GetMainLayer()->m_x, static_cast<float>(c.expected));
  }
}

// Without wrapping the position clamps to 0..639 / 0..479. The 320 x 240 view is then shifted so
// it stays inside the world: right 639 gives left 320.
TEST_F(TileMapTest, WithoutWrappingThePositionClampsAndTheViewStaysInTheWorld) {
  ASSERT_TRUE(Load(tilemap::Build(OneLayer(0, 10000, -50), false)));
  CZekTileLayer* main = map.GetMainLayer();
  EXPECT_FLOAT_EQ(main->m_x, 639.0f);
  EXPECT_FLOAT_EQ(main->m_y, 0.0f);
  EXPECT_EQ(main->m_visible.right, 639);
  EXPECT_EQ(main->m_visible.left, 320);
  EXPECT_EQ(main->m_visible.top, 0);
  EXPECT_EQ(main->m_visible.bottom, 239);
  map.SetViewPosition(630, 470);
  EXPECT_EQ(main->m_visible.right, 639);
  EXPECT_EQ(main->m_visible.bottom, 479);
  EXPECT_EQ(main->m_visible.top, 240);
}

// Screen x is the world x minus the visible left, taken around the 640-pixel world: 5 - 490 + 640
// = 155, 600 - 490 = 110, 645 - 490 = 155.
TEST_F(TileMapTest, WorldToScreenFollowsScrollWrapAndViewOrigin) {
  ASSERT_TRUE(Load(tilemap::Build(OneLayer(0x4, 10, 120), false)));
  CZekTileLayer* main = map.GetMainLayer();
  ASSERT_EQ(main->m_visible.left, 490);  // 10 - 160 wrapped
  const struct {
    int32_t x, y, screenX, screenY;
  } cases[] = {{5, 120, 155, 120}, {-5, 0, 145, 0}, {600, 50, 110, 50}, {490, 0, 0, 0}, {645, 0, 155, 0}};
  for (const auto& c : cases) {
    int32_t x = c.x, y = c.y;
    main->WorldToScreen(&x, &y);
    EXPECT_EQ(x, c.screenX) << c.x;
    EXPECT_EQ(y, c.screenY) << c.y;
  }
  // The view rect's origin is added to the screen position, so the visible left edge maps to
  // 10,20.
  map.SetViewRect(RECT{10, 20, 329, 259});
  int32_t x = 490, y = 0;
  main->WorldToScreen(&x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
}

// On a 6400 x 3200 world, objects outside the world and objects whose logic is unknown or unnamed
// make no sprite. Of the other two, the one inside the first view is listed at once and the far
// one is parked in a grid.
TEST_F(TileMapTest, PlacedObjectsAreSkippedParkedAndActivatedAsTheViewMoves) {
  tilemap::Map m;
  tilemap::Layer l;
  l.flags = 0x1;
  l.columns = 200;  // 6400 x 3200
  l.rows = 100;
  tilemap::Object near;
  near.id = 1;
  near.x = 300;
  near.y = 200;
  near.z = 4;
  near.text = "fourth";
  near.flags = 0x8;
  near.param0 = 77;
  near.time0 = 55;
  tilemap::Object far = near;
  far.id = 2;
  far.x = 6000;
  far.y = 3000;
  tilemap::Object outsideX = near, outsideY = near, unknown = near, unnamed = near;
  outsideX.id = 3;
  outsideX.x = 6400;
  outsideY.id = 4;
  outsideY.y = -1;
  unknown.id = 5;
  unknown.logic = "NoSuchLogic";
  unnamed.id = 6;
  unnamed.logic = "";
  l.objects = {near, far, outsideX, outsideY, unknown, unnamed};
  m.layers = {l};
  m.viewX = 320;
  m.viewY = 240;
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed);
    ASSERT_TRUE(Load(tilemap::Build(m, packed)));
    EXPECT_EQ(list.CountAll(), 2);
    EXPECT_EQ(list.CountListed(), 1);
    CZekSprite* active = list.FindSpriteById(1);
    ASSERT_NE(active, nullptr);
    // Map sprites carry kSpriteWorld plus the object's own flags.
    EXPECT_EQ(active->m_flags, kSpriteWorld | 0x8u);
    EXPECT_EQ(active->m_z, 4);
    EXPECT_EQ(active->m_logicName, "MapLogic");
    EXPECT_EQ(active->m_mapText, "fourth");
    EXPECT_EQ(active->m_pLogic->Param[0], 77);
    EXPECT_EQ(active->m_pLogic->Time[0], 55);
    EXPECT_EQ(list.FindSpriteById(2), nullptr);
    EXPECT_EQ(map.GetMainLayer()->GetGrids()->m_grid1.GetEntries(), 1);

    // Moving the view over the far object activates it from its grid and records the new centre as
    // the grids' last view x.
    map.SetViewPosition(6000, 3000);
    EXPECT_EQ(list.CountListed(), 2);
    ASSERT_NE(list.FindSpriteById(2), nullptr);
    EXPECT_EQ(map.GetMainLayer()->GetGrids()->m_lastViewX, map.GetMainLayer()->m_centreX);
    // Term empties the list, so the packed round starts from zero sprites.
    list.Term();
    EXPECT_EQ(list.CountAll(), 0);
  }
}

// Two parked objects are in the sprite list's all-sprites map, and Clear deletes them with the
// map.
TEST_F(TileMapTest, ParkedSpritesGoWithTheMap) {
  tilemap::Map m = OneLayer(0, 0, 0);
  m.layers[0].columns = 200;
  m.layers[0].rows = 100;
  tilemap::Object far;
  far.x = 6000;
  far.y = 3000;
  m.layers[0].objects = {far, far};
  ASSERT_TRUE(Load(tilemap::Build(m, false)));
  EXPECT_EQ(list.CountAll(), 2);
  EXPECT_EQ(list.CountListed(), 0);
  map.Clear();
  EXPECT_EQ(list.CountAll(), 0);
}

// Header sizes larger than 1524, smaller than the header words the loader reads, zero or huge are
// refused. The name byte at 16 stays 0, showing nothing was copied.
TEST_F(TileMapTest, HeaderSizesOutsideTheRecordAreRefusedBeforeCopying) {
  for (uint32_t size : {1525u, 751u, 0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(size);
    tilemap::Bytes bytes = tilemap::Build(tilemap::SampleMap(), false);
    tilemap::Put32(bytes, 0, size);
    EXPECT_FALSE(Load(bytes));
    EXPECT_EQ(map.m_header[16], 0);
    ExpectCleared();
  }
}

// Each round first loads a good map, so the check shows that a refused load also clears the
// earlier one. The packed body's length at 744 is off by one either way.
TEST_F(TileMapTest, AWrongInflatedLengthLeavesTheManagerCleared) {
  for (int delta : {-1, 1}) {
    ASSERT_TRUE(Load(tilemap::Build(tilemap::SampleMap(), true)));
    tilemap::Bytes bytes = tilemap::Build(tilemap::SampleMap(), true);
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 744, 4);
    tilemap::Put32(bytes, 744, length + static_cast<uint32_t>(delta));
    EXPECT_FALSE(Load(bytes));
    ExpectCleared();
  }
}

// Every prefix of both forms must be refused and leave no layers or sprites behind.
TEST_F(TileMapTest, EveryTruncationIsRefused) {
  for (bool packed : {false, true}) {
    const tilemap::Bytes bytes = tilemap::Build(tilemap::SampleMap(), packed);
    for (size_t n = 0; n < bytes.size(); ++n) {
      // A copy of exactly n bytes, so reading past it is caught.
      tilemap::Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      ASSERT_FALSE(map.LoadFromMemory(cut.data(), cut.size())) << packed << " " << n;
      ASSERT_EQ(map.GetLayerCount(), 0);
    }
  }
  EXPECT_EQ(list.CountAll(), 0);
}

TEST_F(TileMapTest, LyingCountsOffsetsAndLengthsAreRefused) {
  const tilemap::Bytes good = tilemap::BuildImage(tilemap::SampleMap());
  const size_t rec = 1524;
  uint32_t tiles = 0, zones = 0, objects = 0;
  std::memcpy(&tiles, good.data() + rec + 132, 4);
  std::memcpy(&objects, good.data() + rec + 140, 4);
  std::memcpy(&zones, good.data() + 740, 4);
  // The cell zone record follows the 32-byte block head, the 20-byte constant zone and the 40-byte
  // rectangle zone.
  const size_t cellRecord = zones + 32 + 20 + 40;
  const struct {
    const char* name;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"layer count", 732, 3},
      {"layer count huge", 732, 0x7FFFFFFF},
      {"layer offset", 736, static_cast<uint32_t>(good.size() - 100)},
      {"record size", rec, 159},
      {"tile width zero", rec + 88, 0},
      {"tile height negative", rec + 92, 0xFFFFFFFF},
      {"columns zero", rec + 96, 0},
      {"columns overflow", rec + 96, 0x40000000},
      {"rows overflow", rec + 100, 0x7FFFFFFF},
      {"tile offset", rec + 132, static_cast<uint32_t>(good.size() - 8)},
      {"tile offset huge", rec + 132, 0xFFFFFFF0},
      {"name count", rec + 124, 0x7FFFFFFF},
      {"name offset", rec + 136, 0xFFFFFFFF},
      {"object count", rec + 128, 100},
      {"object count huge", rec + 128, 0x10000000},
      {"object offset", rec + 140, 0xFFFFFF00},
      {"object text length", objects + 4, 0xFFFFFFF0},
      {"object last text length", objects + 16, 5000},
      {"zone offset", 740, static_cast<uint32_t>(good.size() - 4)},
      {"zone count", zones + 8, 4},
      {"zone count huge", zones + 8, 0xFFFFFFFF},
      {"zone kind 4", zones + 32, 4},
      {"zone kind 0", zones + 32 + 20, 0},
      {"cell zone wider than its block", cellRecord + 8, 1u << 20},
      {"cell zone taller than its block", cellRecord + 12, 3},
      {"cell zone width not a power of two", cellRecord + 8, 3},
      {"no main layer", rec + 8, 0},
  };
  ASSERT_EQ(good[cellRecord], 3);
  ASSERT_TRUE(map.LoadFromMemory(good.data(), good.size()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tilemap::Bytes bytes = good;
    tilemap::Put32(bytes, c.at, c.value);
    // Put32 can grow the buffer, so it is cut back to the good length and only the written word
    // differs.
    bytes.resize(good.size());
    EXPECT_FALSE(map.LoadFromMemory(bytes.data(), bytes.size()));
    ExpectCleared();
  }
  // The sample object from the first good load stays in the sprite list after every refused
  // reload.
  EXPECT_EQ(list.CountAll(), 1);  // the first load's active sprite, now the sprite list's
}

TEST_F(TileMapTest, InitFormsSetTheViewAndTermOnFailure) {
  const tilemap::Bytes bytes = tilemap::Build(tilemap::SampleMap(), true);
  // The view rect is inclusive, so 0..99 gives a width of 100, and the left edge is 320 - 50 =
  // 270.
  EXPECT_TRUE(map.InitFromMemory(bytes.data(), bytes.size(), RECT{0, 0, 99, 49}));
  EXPECT_EQ(map.GetMainLayer()->m_viewWidth, 100);
  EXPECT_EQ(map.GetMainLayer()->m_visible.left, 270);
  // 100 bytes can't hold the header, so the init fails and leaves the manager cleared.
  EXPECT_FALSE(map.InitFromMemory(bytes.data(), 100, RECT{0, 0, 99, 49}));
  ExpectCleared();
  EXPECT_FALSE(map.InitFromFile("/nonexistent/map.bin", RECT{0, 0, 99, 49}));
  EXPECT_FALSE(map.LoadFromResource(nullptr));
  const std::filesystem::path file = root / "map.bin";
  Write("map.bin", bytes);
  EXPECT_TRUE(map.LoadFromFile(file.c_str()));
  EXPECT_EQ(map.GetLayerCount(), 2);
  EXPECT_TRUE(map.IsValid());
  {
    // Through the platform file layer, as the game names files: "\\" separators and any letter case.
    std::filesystem::create_directories(root / "Maps");
    Write("Maps/Level1.map", bytes);
    map.Term();
    // The path uses backslashes and a different letter case from the file written above, and still
    // loads.
    EXPECT_TRUE(map.LoadFromFile((root.string() + "\\maps\\LEVEL1.MAP").c_str()));
    EXPECT_EQ(map.GetLayerCount(), 2);
  }
  CZekTileMapMgr unset;
  EXPECT_FALSE(unset.IsValid());
  EXPECT_EQ(unset.GetType(), 25);
  EXPECT_EQ(map.GetLayer(0)->GetType(), 26);
}

}  // namespace
