// Image sets and their manager over folder archives on a windowless device.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezType.h"
#include "engine/graphics/SceneFixture.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSet.h"
#include "libs/DDrawMgr/DirPal.h"
#include "platform/Win32Time.h"

namespace {

using ImageSetMgrTest = SceneFixture;

// The number is the first run of digits anywhere in the name, and a name with no digits, or an
// empty one, gives 0. A run too long for the frame range, even one of twenty digits, must still
// come out above kMaxFrameNo rather than wrapping to a small or negative number.
TEST(ImageSetNames, FrameNumberIsTheFirstRunOfDigits) {
  const struct {
    const char* name;
    int number;
  } rows[] = {{"BUTTON03", 3}, {"A2B5", 2}, {"LOGO", 0}, {"X7_SM", 7}, {"", 0}};
  for (const auto& r : rows) EXPECT_EQ(CZekImageSet::FrameNumberFromName(r.name), r.number) << r.name;
  EXPECT_GT(CZekImageSet::FrameNumberFromName("BIG123456"), CZekImageSet::kMaxFrameNo);
  EXPECT_GT(CZekImageSet::FrameNumberFromName("HUGE99999999999999999999"), CZekImageSet::kMaxFrameNo);
}

// Only BUTTONS holds pictures, so exactly one set is expected, named from the folders below GAME
// joined by "_". The text files are ignored, and EMPTY, which holds only text, yields no set.
// BIG123456 is above kMaxFrameNo and is dropped. A01 and B1 both claim frame 1, so the frames are
// 0, 1, 2 and 3: four frames, lowest 0, highest 3.
TEST_F(ImageSetMgrTest, FolderTreeLoadsNamedSetsNumberedByResourceNames) {
  Write("GAME/BAR/BUTTONS/BUTTON03.pcx", SolidPcx(4, 2, 3));
  Write("GAME/BAR/BUTTONS/A2B5.pcx", SolidPcx(4, 2, 2));
  Write("GAME/BAR/BUTTONS/LOGO.pcx", SolidPcx(4, 2, 1));
  Write("GAME/BAR/BUTTONS/BIG123456.pcx", SolidPcx(4, 2, 1));
  Write("GAME/BAR/BUTTONS/A01.pcx", SolidPcx(4, 2, 9));
  Write("GAME/BAR/BUTTONS/B1.pcx", SolidPcx(6, 2, 9));
  Write("GAME/BAR/BUTTONS/NOTES.txt", {'h', 'i'});
  Write("GAME/EMPTY/README.txt", {'x'});
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.c_str()));
  // The return value counts sets, not frames; a folder path the archive lacks gives 0.
  EXPECT_EQ(sets.LoadImageSetsFromArchiveDir(&rez, "GAME"), 1);
  EXPECT_EQ(sets.FindSet("BAR"), nullptr);
  EXPECT_EQ(sets.FindSet("EMPTY"), nullptr);
  CZekImageSet* set = sets.FindSet("BAR_BUTTONS");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->CountFrames(), 4);
  EXPECT_EQ(set->GetLowest(), 0);
  EXPECT_EQ(set->GetHighest(), 3);
  ASSERT_NE(set->GetFrame(1), nullptr) << "one of the two resources numbered 1 stays, the other fails";
  EXPECT_EQ(sets.FindFrame("BAR_BUTTONS", 3)->m_hotX, 2);
  EXPECT_EQ(sets.LoadImageSetsFromArchiveDir(&rez, "MISSING"), 0);
}

// PANEL_IL01 is skipped by default. The set still exists, with 0 frames and FramesLeftOut set, so
// it is not mistaken for a failed load. Once the scene flag is on, the same folder gives PANEL2
// one frame.
TEST_F(ImageSetMgrTest, IlFramesAreLeftOutUnlessTheSceneAsksForThem) {
  Write("SCREEN/PANEL_IL01.pcx", SolidPcx(2, 2, 1));
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.c_str()));
  CRezDir* dir = rez.GetDirFromPath("SCREEN");
  EXPECT_EQ(sets.LoadSet(dir, "PANEL"), 0);
  ASSERT_NE(sets.FindSet("PANEL"), nullptr) << "an empty set whose frames were left out counts as loaded";
  EXPECT_TRUE(sets.FindSet("PANEL")->FramesLeftOut());
  scene.m_flags |= kSceneLoadIlFrames;
  EXPECT_EQ(sets.LoadSet(dir, "PANEL2"), 1);
  // A path the archive lacks yields 0, and no set is left behind under that name.
  EXPECT_EQ(sets.LoadSet(rez.GetDirFromPath("NOWHERE"), "GONE"), 0);
  EXPECT_EQ(sets.FindSet("GONE"), nullptr);
}

// The progress hook receives only the scene, so a free function and a global counter record the
// calls; the counter is reset before each phase.
int g_progressCalls = 0;
void CountProgress(CZekScene*) { ++g_progressCalls; }

// Each phase assigns m_flags outright rather than OR-ing it, so each flag is tested alone. With
// FirstImageOnly, one of three pictures loads and no progress hook fires. With ProgressPerImage,
// the hook fires once per picture: 3. With no flags, LoadDirTree fires once for the root and once
// for S: 2. The root itself holds no pictures, so only ROOT_S survives.
TEST_F(ImageSetMgrTest, FirstImageOnlyAndProgressPerImage) {
  Write("S/A1.pcx", SolidPcx(2, 2, 1));
  Write("S/A2.pcx", SolidPcx(2, 2, 1));
  Write("S/A3.pcx", SolidPcx(2, 2, 1));
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.c_str()));
  scene.m_pLoadProgress = &CountProgress;
  g_progressCalls = 0;
  scene.m_flags = kSceneFirstImageOnly;
  EXPECT_EQ(sets.LoadSet(rez.GetDirFromPath("S"), "ONE"), 1);
  EXPECT_EQ(g_progressCalls, 0);
  scene.m_flags = kSceneProgressPerImage;
  EXPECT_EQ(sets.LoadSet(rez.GetDirFromPath("S"), "ALL"), 3);
  EXPECT_EQ(g_progressCalls, 3);
  g_progressCalls = 0;
  scene.m_flags = 0;
  EXPECT_EQ(sets.LoadDirTree(rez.GetRootDir(), "ROOT", "_"), 1);
  EXPECT_EQ(g_progressCalls, 2) << "once per directory under a non-empty prefix";
  EXPECT_EQ(sets.FindSet("ROOT"), nullptr) << "a set that loaded nothing is deleted again";
  EXPECT_NE(sets.FindSet("ROOT_S"), nullptr);
}

// The set is created first, so LoadFrame can fill numbers into it from folder F; an unknown set
// name gives null.
TEST_F(ImageSetMgrTest, LoadFrameOnDemandHonoursNoTransparencyMark) {
  Write("F/ICON-nt04.pcx", SolidPcx(2, 2, 1));
  Write("F/ICON05.pcx", SolidPcx(2, 2, 1));
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.c_str()));
  CZekImageSet* set = nullptr;
  ASSERT_NE(sets.AddBlankFrame(2, 2, "ICONS", 1, true), nullptr);
  set = sets.FindSet("ICONS");
  EXPECT_EQ(sets.LoadFrame("NOSUCH", 4, &rez, "F"), nullptr);
  CZekFrameImage* four = sets.LoadFrame("ICONS", 4, &rez, "F");
  CZekFrameImage* five = sets.LoadFrame("ICONS", 5, &rez, "F");
  ASSERT_NE(four, nullptr);
  ASSERT_NE(five, nullptr);
  // The assertion on frame 4 runs only if the archive reports the first item's name with a
  // lowercase "nt". It is skipped where the names come back in another case.
  const bool namesKeepCase = std::string(rez.GetDirFromPath("F")->GetFirstType()->GetFirstItem()->GetName()).find("nt") !=
                             std::string::npos;
  // The -nt mark clears the low bit of the blit flags: 17 for the plain ICON05 becomes 16 for
  // ICON-nt04.
  if (namesKeepCase) { EXPECT_EQ(four->m_bltFlags, 16u); }
  EXPECT_EQ(five->m_bltFlags, 17u);
  // A frame that is already loaded is returned as it is, not loaded again; a number the folder
  // lacks gives null.
  EXPECT_EQ(set->LoadFrame(5, &rez, "F"), five);
  EXPECT_EQ(set->LoadFrame(6, &rez, "F"), nullptr);
}

// Frames are added as 7 then 3, so lowest and highest must follow the frames actually present, not
// the order they were added.
TEST_F(ImageSetMgrTest, SparseFramesAndOccupiedNumbers) {
  CZekImageSet* set = nullptr;
  ASSERT_NE(sets.AddBlankFrame(4, 4, "SPARSE", 7, false), nullptr);
  ASSERT_NE(sets.AddBlankFrame(4, 4, "SPARSE", 3, false), nullptr);
  set = sets.FindSet("SPARSE");
  // Number 3 is taken, so the add fails and the first 4-wide frame stays; a number above
  // kMaxFrameNo also fails.
  EXPECT_EQ(sets.AddBlankFrame(8, 8, set, 3, false), nullptr);
  EXPECT_EQ(set->GetFrame(3)->m_width, 4);
  EXPECT_EQ(sets.AddBlankFrame(4, 4, set, CZekImageSet::kMaxFrameNo + 1, false), nullptr);
  EXPECT_EQ(set->GetLowest(), 3);
  EXPECT_EQ(set->GetHighest(), 7);
  for (int n : {0, 5, 8}) EXPECT_EQ(set->GetFrame(n), nullptr) << n;
  EXPECT_EQ(set->CountFrames(), 2);
  // After Clear, lowest goes back to the kEmptyLowest sentinel and highest to 0.
  set->Clear();
  EXPECT_EQ(set->GetLowest(), CZekImageSet::kEmptyLowest);
  EXPECT_EQ(set->GetHighest(), 0);
}

TEST_F(ImageSetMgrTest, DeleteByPrefixPointerAndLongName) {
  for (const char* name : {"TITLE_LOGO", "TITLE_BACK", "TITLEBAR"}) ASSERT_NE(sets.AddBlankFrame(2, 2, name, 0, false), nullptr);
  // The prefix must be followed by the separator, so TITLE_LOGO and TITLE_BACK go (2) and TITLEBAR
  // stays.
  EXPECT_EQ(sets.DeleteSetsByPrefix("TITLE", "_"), 2);
  EXPECT_NE(sets.FindSet("TITLEBAR"), nullptr);
  const std::string longName(80, 'L');
  ASSERT_NE(sets.AddBlankFrame(2, 2, longName.c_str(), 0, false), nullptr);
  CZekImageSet* set = sets.FindSet(longName.c_str());
  ASSERT_NE(set, nullptr);
  // Stored names are cut to 63 characters, yet a lookup with the full 80-character name still
  // finds the set.
  EXPECT_EQ(std::string(set->GetName()).size(), 63u);
  sets.DeleteSet(set);
  EXPECT_EQ(sets.FindSet(longName.c_str()), nullptr);
  EXPECT_EQ(sets.CountSets(), 1);
  // Deleting a name that is not present changes nothing; only the TITLEBAR deletion brings the
  // count to 0.
  sets.DeleteImageSet("NOT_THERE");
  sets.DeleteImageSet("TITLEBAR");
  EXPECT_EQ(sets.CountSets(), 0);
}

// Magenta (255, 0, 255) packs as red 31 << 11 | blue 31 = 0xF81F in 565, as 31 << 10 | 31 = 0x7C1F
// in 555, and as 0xFF00FF at 32 bits.
TEST_F(ImageSetMgrTest, TransparentColourPerDisplayFormat) {
  const struct {
    int depth;
    bool rgb555;
    long expected;
  } rows[] = {{16, false, 0xF81F}, {16, true, 0x7C1F}, {32, false, 0xFF00FF}};
  for (const auto& r : rows) {
    // The device is ended and restarted at each depth. The colour is preset to 1 so that a call
    // that changes nothing would show up.
    mgr.Term(true);
    StartDevice(r.depth, r.rgb555);
    CZekImageSetMgr::s_transparentColour = 1;
    sets.SetTransparentColor(255, 0, 255);
    EXPECT_EQ(CZekImageSetMgr::s_transparentColour, r.expected) << r.depth << (r.rgb555 ? " 555" : "");
  }
  mgr.Term(true);
  // At 8 bits the colour becomes a palette index. With no palette, or with no exact entry (the
  // grey ramp has no magenta), the old value 42 stays; grey 77 matches entry 77.
  StartDevice(8);
  CZekImageSetMgr::s_transparentColour = 42;
  sets.SetTransparentColor(255, 0, 255);
  EXPECT_EQ(CZekImageSetMgr::s_transparentColour, 42) << "no display palette";
  fixtures::Bytes palette = fixtures::GreyPalette();
  mgr.SetDisplayPalette(mgr.CreatePaletteFromRgb(palette.data(), DDPCAPS_8BIT | DDPCAPS_ALLOW256));
  sets.SetTransparentColor(255, 0, 255);
  EXPECT_EQ(CZekImageSetMgr::s_transparentColour, 42) << "no exact match";
  sets.SetTransparentColor(77, 77, 77);
  EXPECT_EQ(CZekImageSetMgr::s_transparentColour, 77);
}

TEST_F(ImageSetMgrTest, RestoreAndRecreateCountSetsAndFailWithMinusOne) {
  Write("R/PIC/P1.pcx", SolidPcx(2, 2, 5));
  Write("R/PIC/P2.pcx", SolidPcx(2, 2, 6));
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.c_str()));
  CRezDir* dir = rez.GetDirFromPath("R");
  ASSERT_EQ(sets.LoadDirTree(dir, "R", "_"), 1);
  CZekFrameImage* frame = sets.FindFrame("R_PIC", 1);
  ASSERT_NE(frame, nullptr);
  // Marking all video memory lost makes RestoreDirTree reload the pixels from the archive. The
  // first byte reads back 5, the value P1 was written with.
  PlatformDDrawMarkAllVideoMemoryLost();
  EXPECT_TRUE(frame->m_pSurface->IsLost());
  EXPECT_EQ(sets.RestoreDirTree(dir, "R", "_"), 1);
  EXPECT_FALSE(frame->m_pSurface->IsLost());
  auto* p = static_cast<uint8_t*>(frame->m_pSurface->Lock(nullptr));
  EXPECT_EQ(p[0], 5);
  frame->m_pSurface->Unlock();

  // A display manager that deleted every surface (a device ended): the sets forget theirs and make them again.
  mgr.DeleteAllSurfaces();
  // After the manager deleted every surface, the set count is returned and two surfaces are
  // registered again, one per frame. A null folder gives -1.
  EXPECT_EQ(sets.RecreateDirTree(dir, "R", "_"), 1);
  ASSERT_NE(sets.FindFrame("R_PIC", 2)->m_pSurface, nullptr);
  EXPECT_EQ(mgr.Surfaces().size(), 2u);
  EXPECT_EQ(sets.RecreateDirTree(nullptr, "R", "_"), -1);

  ASSERT_NE(sets.AddBlankFrame(2, 2, "R_PIC", 9, false), nullptr);
  // Frame 9 has no file in the folder, so restoring the tree fails as a whole with -1.
  EXPECT_EQ(sets.RestoreDirTree(dir, "R", "_"), -1) << "a frame the folder does not hold";
}

// Mended fault: recreating the sets after a change of display mode loaded every frame again, wiping what
// the game had drawn on it (the composed map, a plate's text). A frame the display manager carried into the
// new mode keeps its surface and its pixels; a frame whose surface could not be carried (lost) is made
// again from the archive, and a packed frame (made for the old depth) too.
TEST_F(ImageSetMgrTest, RecreationKeepsTheFramesCarriedThroughAModeChange) {
  Write("R/PIC/P1.pcx", SolidPcx(2, 2, 5));
  Write("R/PIC/P2.pcx", SolidPcx(2, 2, 6));
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.c_str()));
  CRezDir* dir = rez.GetDirFromPath("R");
  ASSERT_EQ(sets.LoadDirTree(dir, "R", "_"), 1);
  CZekFrameImage* drawn = sets.FindFrame("R_PIC", 1);
  CZekFrameImage* lost = sets.FindFrame("R_PIC", 2);
  ASSERT_TRUE(drawn && lost);
  ASSERT_EQ(drawn->m_pSurface->Fill(PackColour(0, 0, 255)), DD_OK);
  CDirSurf* kept = drawn->m_pSurface;
  PlatformDDrawMarkLost(lost->m_pSurface->GetSurface());

  // Only the drawn surface is carried, hence 1 from RemakeKeptSurfaces. The lost one has no whole
  // surface until RecreateDirTree remakes it from the archive at 16 bits.
  mgr.TermKeepingSurfaces(true);
  StartDevice(16);
  EXPECT_EQ(mgr.RemakeKeptSurfaces(), 1);
  EXPECT_FALSE(drawn->SurfaceDropped());
  EXPECT_TRUE(drawn->HasWholeSurface());
  EXPECT_FALSE(lost->HasWholeSurface());
  EXPECT_EQ(sets.RecreateDirTree(dir, "R", "_"), 1);

  // The same surface object survives at the new depth with its filled pixel intact, and the kept
  // list is emptied once recreation takes it over.
  EXPECT_EQ(drawn->m_pSurface, kept);
  EXPECT_EQ(drawn->m_pSurface->GetBpp(), 16);
  auto* p = static_cast<uint16_t*>(drawn->m_pSurface->Lock(nullptr));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], PackColour(0, 0, 255)) << "what the game drew is still there";
  drawn->m_pSurface->Unlock();
  ASSERT_TRUE(lost->HasWholeSurface());
  EXPECT_EQ(lost->m_pSurface->GetBpp(), 16);
  EXPECT_TRUE(mgr.KeptSurfaces().empty());
  EXPECT_EQ(mgr.Surfaces().size(), 2u);
}

// A frame knows, without touching it, that the display manager deleted its surface with all the others:
// it only forgets it when released, so that deleting the set frees nothing twice.
TEST_F(ImageSetMgrTest, AFrameWhoseSurfaceTheManagerDeletedOnlyForgetsIt) {
  ASSERT_NE(sets.AddBlankFrame(2, 2, "GONE", 1, false), nullptr);
  CZekFrameImage* frame = sets.FindFrame("GONE", 1);
  EXPECT_FALSE(frame->SurfaceDropped());
  EXPECT_TRUE(frame->HasWholeSurface());
  // After DeleteAllSurfaces, the frame reports its surface dropped. Deleting the set then must not
  // free it again; a surface count of 1 shows only the new frame's surface is registered.
  mgr.DeleteAllSurfaces();
  EXPECT_TRUE(frame->SurfaceDropped());
  EXPECT_FALSE(frame->HasWholeSurface());
  sets.DeleteImageSet("GONE");
  ASSERT_NE(sets.AddBlankFrame(2, 2, "NEW", 1, false), nullptr);
  EXPECT_FALSE(sets.FindFrame("NEW", 1)->SurfaceDropped()) << "a surface made after the drop";
  EXPECT_EQ(mgr.Surfaces().size(), 1u);
}

TEST_F(ImageSetMgrTest, RestoreFallsBackToRecreatingTheFrame) {
  Write("R/P1.pcx", SolidPcx(2, 2, 5));
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(root.c_str()));
  ASSERT_EQ(sets.LoadSet(rez.GetDirFromPath("R"), "R"), 1);
  CZekFrameImage* frame = sets.FindFrame("R", 1);
  PlatformDDrawMarkAllVideoMemoryLost();
  // The first Restore call fails, so RestoreFromDir rebuilds the frame. It still counts 1 set, and
  // only one surface exists afterwards.
  PlatformDDrawFailNthCall(PlatformDDrawFailure::Restore, 1);
  EXPECT_EQ(sets.FindSet("R")->RestoreFromDir(rez.GetDirFromPath("R")), 1);
  ASSERT_NE(frame->m_pSurface, nullptr);
  EXPECT_FALSE(frame->m_pSurface->IsLost());
  EXPECT_EQ(mgr.Surfaces().size(), 1u);
}

TEST_F(ImageSetMgrTest, PumpMessagesAtMostEvery500Ms) {
  // The fake clock starts at 100000. The first pump's result is not checked; the calls after it
  // are timed from there.
  PlatformSetFakeTickClock(true, 100000);
  ASSERT_NE(sets.AddBlankFrame(2, 2, "PUMP", 0, false), nullptr);
  CZekImageSet* set = sets.FindSet("PUMP");
  set->PumpMessages();
  EXPECT_FALSE(set->PumpMessages());
  // At 499 ms the pump is still held off; at 500 ms it runs. The real clock is put back afterwards
  // for the other tests.
  PlatformAdvanceFakeTicks(499);
  EXPECT_FALSE(set->PumpMessages());
  PlatformAdvanceFakeTicks(1);
  EXPECT_TRUE(set->PumpMessages());
  PlatformSetFakeTickClock(false);
}

}  // namespace
