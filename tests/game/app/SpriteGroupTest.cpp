// Sprite groups on a folder archive the test writes: a layout with three "SPRITE" blocks (one without
// keys), files without blocks or of another type, and an image folder with frames 1 and 2.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameStateFixture.h"
#include "game/app/GenericLogics.h"
#include "game/app/ScreenMode.h"
#include "game/app/SpriteGroup.h"
#include "game/app/SpriteRoutines.h"
#include "game/main/SpriteLogicTable.h"

namespace {

// Id passed to every Load, so Sprites and CountSpritesById find exactly this group's sprites; the
// map cover test looks for 6401 instead.
constexpr int32_t kGroupId = 7100;

// Copies the characters as archive bytes; no terminator is added.
fixtures::Bytes Text(const std::string& text) { return fixtures::Bytes(text.begin(), text.end()); }

struct SpriteGroupTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    // Logics are registered before any load, because the tests compare each sprite's logic
    // function with DoNothing or AniCycle.
    RegisterSpriteLogics(&scene);
    // Two blocks with keys, a third [SPRITE] block with none, and an [OTHER] block. The load test
    // expects 3 entries, so only the [SPRITE] blocks count.
    Write("GROUPS/LAYOUT.ZIF", Text("[SPRITE]\nimagenum=1\nxstart=10\nystart=20\n\n"
                                    "[SPRITE]\nimagenum=2\nxstart=-30\nystart=-5\n\n[SPRITE]\n\n[OTHER]\nimagenum=9\n"));
    Write("GROUPS/EMPTY.ZIF", Text("[OTHER]\nimagenum=1\n"));
    // Values that are not numbers: the load test expects this file to give one entry and one
    // sprite with no image.
    Write("GROUPS/WORDS.ZIF", Text("[SPRITE]\nimagenum=one\nxstart=left\nystart=\n"));
    std::string many;
    // One block more than kMaxSpriteGroupEntries, which the load test expects to refuse the whole
    // file.
    for (int i = 0; i < kMaxSpriteGroupEntries + 1; ++i) many += "[SPRITE]\nimagenum=1\n";
    Write("GROUPS/MANY.ZIF", Text(many));
    // A resource named "picture" that is a PCX and not a ZIF, so loading "picture" has no info
    // file to read.
    Write("GROUPS/PICTURE.PCX", SceneFixture::SolidPcx(4, 4, 1));
    // Frames 1 and 2 of the group's image set; the layout's first two blocks ask for exactly
    // these.
    Write("GROUPS/IMAGES/1.PCX", SceneFixture::SolidPcx(4, 4, 1));
    Write("GROUPS/IMAGES/2.PCX", SceneFixture::SolidPcx(6, 6, 2));
    // SetMapCover(1) is expected to show this single entry at (5, 6), and SetMapCover(-1) the two
    // entries of NORMAL01 below.
    Write("MAPS/IMAGES/CUTOUTS/LEVEL01.ZIF", Text("[SPRITE]\nimagenum=1\nxstart=5\nystart=6\n"));
    Write("MAPS/IMAGES/CUTOUTS/LEVEL01/1.PCX", SceneFixture::SolidPcx(4, 4, 3));
    Write("TITLE/IMAGES/CUTOUTS/NORMAL01.ZIF", Text("[SPRITE]\nimagenum=1\n[SPRITE]\nimagenum=2\n"));
    Write("TITLE/IMAGES/CUTOUTS/NORMAL01/1.PCX", SceneFixture::SolidPcx(4, 4, 3));
    Write("TITLE/IMAGES/CUTOUTS/NORMAL01/2.PCX", SceneFixture::SolidPcx(4, 4, 4));
    // Opened once, after every Write; a file written later needs the archive reopened, as the
    // range test does.
    OpenArchive();
  }
  void TearDown() override {
    // The map cover test leaves a group in g_pMapCoverGroup that was built on this scene, so it is
    // released before the base fixture tears the scene down.
    ReleaseMapCover();
    GameStateFixture::TearDown();
  }

  // Collects the sprites in list order. The tests index the result as block order, so they rely on
  // the list holding them in the order Load made them.
  std::vector<CZekSprite*> Sprites(int32_t id) {
    std::vector<CZekSprite*> out;
    for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
      if (s->m_id == id) out.push_back(s);
    return out;
  }
};

// Each row gives the expected result, entry count, sprite count and sprites with a frame image.
// Hiding gives entries but no sprites, a missing image set gives sprites without images, and each
// failure leaves 0 entries and no sprites.
TEST_F(SpriteGroupTest, LoadReadsTheSpriteBlocksOrFailsCleanly) {
  struct Case {
    const char* folder;
    const char* file;
    const char* imageFolder;
    bool show;
    bool ok;
    int entries;
    int sprites;
    int withImage;
  };
  const Case cases[] = {
      {"groups", "layout", "GROUPS_IMAGES", true, true, 3, 3, 2},  // the keyless block shows frame 0: none
      {"groups", "layout", "GROUPS_IMAGES", false, true, 3, 0, 0},
      {"groups", "layout", "GROUPS_NOIMAGES", true, true, 3, 3, 0},  // a missing set: sprites without images
      {"groups", "empty", "GROUPS_IMAGES", true, true, 0, 0, 0},
      {"groups", "words", "GROUPS_IMAGES", true, true, 1, 1, 0},
      {"groups", "missing", "GROUPS_IMAGES", true, false, 0, 0, 0},
      {"nofolder", "layout", "GROUPS_IMAGES", true, false, 0, 0, 0},
      {"groups", "picture", "GROUPS_IMAGES", true, false, 0, 0, 0},  // a resource, but no info file
      {"groups", "many", "GROUPS_IMAGES", true, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " in " + c.folder + " from " + c.imageFolder);
    // Both image folders load under the one name GROUPSET, so the set is deleted first and each
    // case loads it from its own folder.
    sets.DeleteImageSet("GROUPSET");
    {
      // Built with remove-on-clear inside its own block, so the destructor runs before
      // PurgeRemoved below.
      CSpriteGroup group(&scene, true);
      // Z 40 and a null logic name; every sprite is then expected to carry z 40 and the DoNothing
      // logic.
      EXPECT_EQ(group.Load(c.folder, c.file, "GROUPSET", c.imageFolder, 40, kGroupId, nullptr, c.show), c.ok);
      EXPECT_EQ(group.GetEntryCount(), c.entries);
      const std::vector<CZekSprite*> sprites = Sprites(kGroupId);
      EXPECT_EQ(static_cast<int>(sprites.size()), c.sprites);
      int withImage = 0;
      for (CZekSprite* s : sprites) {
        EXPECT_EQ(s->m_z, 40);
        EXPECT_EQ(s->m_pLogic->m_pFunction, &DoNothing);
        if (s->m_pFrameImage != nullptr) ++withImage;
      }
      EXPECT_EQ(withImage, c.withImage);
    }
    // The destructor only marks the sprites; purging takes them out of the list before the count.
    list.PurgeRemoved();
    EXPECT_EQ(CountSpritesById(kGroupId), 0);  // the destructor with remove-on-clear removed them
  }
}

// An entry's numbers: a frame 0..9999 and a place within a screen around the 1024x768 one. An entry outside
// refuses the file, which leaves the group empty (a sprite at 2^31-1 would reach the drawing's sums).
TEST_F(SpriteGroupTest, EntriesOutsideTheirRangesRefuseTheFile) {
  // Each key's allowed range; the loop tries both ends, one past each end and the int32 extremes.
  const struct {
    const char* key;
    int64_t min, max;
  } kFields[] = {{"imagenum", 0, 9999}, {"xstart", -1024, 2047}, {"ystart", -768, 1535}};
  for (const auto& f : kFields) {
    for (int64_t value : {f.min - 1, f.max + 1, int64_t{INT32_MIN}, int64_t{INT32_MAX}, f.min, f.max}) {
      const bool inside = value >= f.min && value <= f.max;
      SCOPED_TRACE(std::string(f.key) + "=" + std::to_string(value));
      // The first block is valid and the second holds the tested value. An outside value leaves 0
      // entries, not 1, so a bad block refuses the whole file.
      Write("GROUPS/EDGE.ZIF", Text("[SPRITE]\nimagenum=1\n[SPRITE]\n" + std::string(f.key) + "=" + std::to_string(value) + "\n"));
      // Reopened so the archive sees the EDGE file written just above.
      archive.Close();
      ASSERT_TRUE(archive.Open(root.string().c_str()));
      CSpriteGroup group(&scene, true);
      EXPECT_EQ(group.Load("groups", "edge", "GROUPSET", "GROUPS_IMAGES", 40, kGroupId, nullptr, true), inside);
      EXPECT_EQ(group.GetEntryCount(), inside ? 2 : 0);
      EXPECT_EQ(static_cast<int>(Sprites(kGroupId).size()), inside ? 2 : 0);
    }
  }
}

TEST_F(SpriteGroupTest, EntriesKeepTheirKeysAndReloadingReplacesTheSprites) {
  // Made without remove-on-clear, so Clear(false) below leaves its sprites in the list.
  CSpriteGroup group(&scene, false);
  ASSERT_TRUE(group.Load("groups", "layout", "GROUPSET", "GROUPS_IMAGES", 7, kGroupId, "AniCycle", true));
  std::vector<CZekSprite*> sprites = Sprites(kGroupId);
  ASSERT_EQ(sprites.size(), 3u);
  struct Where {
    int32_t x, y, frame;
  };
  std::vector<Where> seen;
  for (CZekSprite* s : sprites) seen.push_back({s->m_x, s->m_y, s->m_frameIndex});
  EXPECT_EQ(seen[0].x, 10);
  EXPECT_EQ(seen[0].y, 20);
  // The frame comes from imagenum, 1 for the first block and 2 for the second.
  EXPECT_EQ(seen[0].frame, 1);
  EXPECT_EQ(seen[1].x, -30);  // negative positions are kept
  EXPECT_EQ(seen[1].y, -5);
  EXPECT_EQ(seen[1].frame, 2);
  EXPECT_EQ(seen[2].x, 0);  // keys default to 0
  EXPECT_EQ(seen[2].y, 0);
  EXPECT_EQ(sprites[0]->m_pLogic->m_pFunction, &AniCycle);
  // All of the group's sprites share the one image set named GROUPSET.
  EXPECT_EQ(sprites[0]->m_pImageSet, sprites[1]->m_pImageSet);

  // A second load replaces the sprites rather than adding to them.
  ASSERT_TRUE(group.Load("groups", "layout", "GROUPSET", "GROUPS_IMAGES", 7, kGroupId, nullptr, true));
  // After purging, 3 sprites and not 6, so the second load marked the first load's sprites for
  // removal.
  list.PurgeRemoved();
  EXPECT_EQ(CountSpritesById(kGroupId), 3);

  // Clear without removal keeps the sprites; the group made without remove-on-clear leaves them too.
  group.Clear(false);
  EXPECT_FALSE(group.IsLoaded());
  EXPECT_EQ(group.GetEntryCount(), 0);
  list.PurgeRemoved();
  EXPECT_EQ(CountSpritesById(kGroupId), 3);
}

TEST_F(SpriteGroupTest, TheMapCoverShowsItsCutOutsAndGoes) {
  // The map cover works through this global; TearDown's ReleaseMapCover disposes of it.
  g_pMapCoverGroup = new CSpriteGroup(&scene, true);
  // -1 shows the two NORMAL01 cut-outs as id 6401 at z 2, with the image set kMapCoverImageSet.
  SetMapCover(-1);
  std::vector<CZekSprite*> sprites = Sprites(6401);
  ASSERT_EQ(sprites.size(), 2u);
  for (CZekSprite* s : sprites) {
    EXPECT_EQ(s->m_z, 2);
    EXPECT_EQ(s->m_pLogic->m_pFunction, &DoNothing);
    ASSERT_NE(s->m_pImageSet, nullptr);
    EXPECT_STREQ(s->m_pImageSet->GetName(), kMapCoverImageSet);
    EXPECT_NE(s->m_pFrameImage, nullptr);
  }

  // Switching to level 1 replaces the two sprites with LEVEL01's single entry.
  SetMapCover(1);
  list.PurgeRemoved();
  sprites = Sprites(6401);
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0]->m_x, 5);
  EXPECT_EQ(sprites[0]->m_y, 6);

  // 0 removes the cover's sprites and also deletes its image set.
  SetMapCover(0);
  list.PurgeRemoved();
  EXPECT_EQ(CountSpritesById(6401), 0);
  EXPECT_EQ(sets.FindSet(kMapCoverImageSet), nullptr);
}

}  // namespace
