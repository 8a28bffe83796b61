/*
 * Builds a whole game scene for the bar's tests and gives them helpers to drive it. SetUp
 * registers the game logics and loads a small English string table. It also installs a listener
 * that records every text draw into texts, and creates a play state that adopts a fresh GUI
 * manager while resetting the player and play globals. TearDown undoes this, terminating g_Bar
 * before the GUI manager is emptied and the state deleted. The helpers build sprite sets under the
 * names the bar looks up, press the mouse, read and fill 32-bit surface pixels, load the bar's
 * sound cues from an archive and pass queued commands to the play state.
 */
#include "BarFixture.h"

#include <cstring>

#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekSprite.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/SoundBankOps.h"
#include "game/play/LevelMgr.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/Player.h"
#include "game/playui/Bar.h"
#include "libs/DDrawMgr/DirSurf.h"
#include "platform/Win32Window.h"

namespace {

// The user pointer must be a std::vector<DrawnText>, which SetUp supplies as &texts. It always
// returns true.
bool RecordText(CZekFrameImage* image, const char* text, const RECT& rect, const TextStyleRecord& style,
                int lineSpacing, void* user) {
  static_cast<std::vector<DrawnText>*>(user)->push_back(DrawnText{image, text, rect, style, lineSpacing});
  return true;
}

const char kEnglish[] =
    "[string]\nID=ZIS_BAR_TAB_MONEY_AND_GOALS\nval=Money\n"
    "[string]\nID=ZIS_BAR_TAB_WORKERS\nval=Workers\n"
    "[string]\nID=ZIS_BAR_TAB_MATERIALS\nval=Materials\n"
    "[string]\nID=ZIS_BAR_TAB_BLUEPRINTS\nval=Blueprints\n"
    "[string]\nID=ZIS_BAR_RES_WORKERS_TEMPLATE\nval=%d (%d free)\n"
    "[string]\nID=ZIS_BAR_RES_BLUEPRINTS_TEMPLATE\nval=%d models\n"
    "[string]\nID=ZIS_BAR_RES_BLUEPRINTS_TEMPLATE_ONE\nval=%d model\n"
    "[string]\nID=ZIS_BASE_1\nval=Cost %s\n"
    "[string]\nID=ZIS_BASE_2\nval=Workers %d\n"
    "[string]\nID=ZIS_BASE_3\nval=Materials %s\n"
    "[string]\nID=ZIS_BASE_4\nval=Have %d\n"
    "[string]\nID=ZIS_BASE_5\nval=Need %d\n"
    "[string]\nID=ZIS_BASE_16\nval=Unique\n"
    "[string]\nID=ZIS_BASE_17\nval=Houses %d\n"
    "[string]\nID=ZIS_BASE_OFFER\nval=Offer %s\n"
    "[string]\nID=ZIS_TEST_TITLE\nval=A title\n";

}  // namespace

void BarFixture::SetUp() {
  GameStateFixture::SetUp();
  // The scene only runs if some game logic registered; a count of zero fails the setup here.
  ASSERT_NE(s_registerGameLogics, nullptr) << "the bar's tests run the whole game";
  ASSERT_GT(s_registerGameLogics(&scene), 0);
  // Freeing first means the loaded table holds only the strings below.
  g_GameInfo.Free();
  ASSERT_TRUE(g_GameInfo.Load(kEnglish, static_cast<int32_t>(std::strlen(kEnglish))));
  // Installed before the state and GUI are built, so texts drawn from here on are recorded.
  SetTextDrawListener(&RecordText, &texts);
  state = new CPlayState();
  gui = new CZekGuiMgr();
  ASSERT_TRUE(gui->Init(nullptr, nullptr));
  // TearDown deletes only state, never gui, and empties gui before deleting state.
  state->AdoptGuiMgr(gui);
  g_pPlayState = state;
  g_Player.Reset();
  g_nPlayStateValue = 2;
  g_nGameMode = 0;
  g_nCurrentLevel = 5;
  g_nCursorX = g_nCursorY = 0;
  g_bLButtonWentDown = 0;
  g_bPlayScreenLocked = 0;
  // Throws away the commands queued so far, so PumpCommands in a test sees only those posted after
  // setup.
  TakeCommands();
}

void BarFixture::TearDown() {
  // The bar is terminated first, while the GUI manager and play state it may refer to still exist.
  g_Bar.Term();
  g_Bar.Reset();
  gui->RemoveAll();
  g_pPlayState = nullptr;
  delete state;
  state = nullptr;
  SetTextDrawListener(nullptr, nullptr);
  g_GameInfo.Free();
  // Clears the pointer LoadBarSounds may have set to the fixture's bank.
  g_MainSceneLinks.m_pMainSoundBank = nullptr;
  g_Player.Reset();
  g_nPlayStateValue = 0;
  g_nCurrentLevel = 1;
  g_bLButtonWentDown = 0;
  TakeCommands();
  GameStateFixture::TearDown();
}

// The cursor globals and button flag are set before the GUI call, so code reading them sees the
// same point being pressed.
void BarFixture::PressAt(int x, int y) {
  g_nCursorX = x;
  g_nCursorY = y;
  g_bLButtonWentDown = 1;
  gui->OnLButtonDown(MK_LBUTTON, x, y);
}

void BarFixture::MakeBarSets() {
  for (const char* tab : {"MONEY", "WORKERS", "MATERIALS", "BLUEPRINTS", "PLOT"}) {
    const std::string name = std::string("GAME_BAR_TABS_") + tab;
    // Each tab name gets two calls: frame 1 at 1024x134, and frames 2 to 4 at 160x48.
    MakeSet(name.c_str(), {1}, 1024, 134);
    MakeSet(name.c_str(), {2, 3, 4}, 160, 48);
    MakeSet((name + "_CLEAN").c_str(), {2, 3, 4}, 160, 48);
  }
  MakeSet("GAME_BAR_MENUS_PLATES", {1}, 1002, 145);
  MakeSet("GAME_BAR_MENUS_PLATES", {2}, 104, 104);
  MakeSet("GAME_BAR_METERS", {1, 2}, 200, 40);
  for (const char* meter : {"GAME_BAR_METERS_MONEY", "GAME_BAR_METERS_MATERIALS"}) MakeSet(meter, {1, 2}, 180, 20);
  // Each of the six material options gets a plain set and a _DISCOUNT set.
  for (int option = 1; option <= 6; ++option) {
    const std::string name = "GAME_BAR_RES_BUTTONS_MATERIALS_MAT" + std::to_string(option);
    MakeSet(name.c_str(), {1, 2, 3, 4}, 76, 44);
    MakeSet((name + "_DISCOUNT").c_str(), {1, 2, 3, 4}, 76, 44);
  }
  for (const char* icon : {"GAME_BAR_MENUS_MONEY", "GAME_BAR_MENUS_WORKERS", "GAME_BAR_MENUS_HOUSE"})
    MakeSet(icon, {1}, 96, 96);
  // The buttons of the workers and blueprint menus: the tabs open those menus.
  for (const char* kind : {"WORKERS_WORK1", "WORKERS_WORK2", "WORKERS_WORK3"}) {
    const std::string name = std::string("GAME_BAR_RES_BUTTONS_") + kind;
    MakeSet(name.c_str(), {1, 2, 3, 4}, 100, 52);
    MakeSet((name + "_DISCOUNT").c_str(), {1, 2, 3, 4}, 100, 52);
  }
  for (const char* kind : {"HOUSES", "HOTELS", "SERVICES", "BUILDINGS", "LANDMARKS"})
    MakeSet((std::string("GAME_BAR_RES_BUTTONS_BLUEPRINTS_") + kind).c_str(), {1, 2, 3, 4}, 110, 52);
  // There are 27 models and 3 looks, giving 81 sets; the empty look makes the plain name.
  for (const char* model : {"TRAINSTATION", "WORKSHOP", "GARDEN", "FACTORY", "CINEMA", "PARKSPACE", "JAZZVENUE",
                            "MRTYCORAMASTATUE", "COFFEE", "FLORIST", "BOOKSTORE", "CAFE", "HOUSE01", "HOUSE02",
                            "HOUSE03", "HOUSE04", "HOUSE05", "HOUSE06", "INN", "CHALET", "GRANDHOTEL", "WATERWORKS",
                            "UTILITYCO", "PHNLUCKETOFFICE", "AUTOREPAIR", "MUSEUM", "ICERINK"})
    for (const char* look : {"", "_LOCKED", "_OWNED"})
      MakeSet((std::string("GAME_BAR_RES_BUTTONS_BLUEPRINTS_") + model + look).c_str(), {1, 2, 3, 4}, 76, 52);
  MakeSet("GAME_BAR_BUTTONS_BACK", {1, 2, 3, 4}, 76, 52);
}

// Assumes 4 bytes per pixel and steps rows by the pitch, which can be wider than width*4. All four
// bytes of rgb are written.
void BarFixture::Fill(CZekFrameImage* frame, uint32_t rgb) {
  CDirSurf* s = frame->m_pSurface;
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  ASSERT_NE(p, nullptr);
  const LONG pitch = s->GetDesc().lPitch;
  for (int y = 0; y < frame->m_height; ++y)
    for (int x = 0; x < frame->m_width; ++x) std::memcpy(p + y * pitch + x * 4, &rgb, 4);
  s->Unlock();
}

// There is no bounds check. It returns 0 if Lock fails, and the mask keeps the low 24 bits, so
// 0xFF123456 reads as 0x123456.
uint32_t BarFixture::Pixel(CZekFrameImage* frame, int x, int y) {
  CDirSurf* s = frame->m_pSurface;
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  uint32_t v = 0;
  if (p != nullptr) std::memcpy(&v, p + y * s->GetDesc().lPitch + x * 4, 4);
  s->Unlock();
  return v & 0xFFFFFF;
}

// A null image returns every recorded text.
std::vector<DrawnText> BarFixture::TextsOn(const CZekFrameImage* image) const {
  std::vector<DrawnText> out;
  for (const DrawnText& t : texts)
    if (image == nullptr || t.image == image) out.push_back(t);
  return out;
}

// The six WAVs are written before OpenArchive so the archive contains them. The FindSound assert
// fails if TABCLICK did not load as GAME_BAR_TABCLICK.
void BarFixture::LoadBarSounds() {
  for (const char* cue : {"TABCLICK", "TABSLIDEUP", "RESGETDONE", "TRAININGWORKERS", "DELIVERINGMATERIALS",
                          "DRAFTINGBLUEPRINT"})
    Write(std::string("GAME/SOUNDS/BAR/") + cue + ".WAV", SmallWave());
  OpenArchive();
  ASSERT_GT(bank.AddSoundsFromRezDir(archive.GetDirFromPath("GAME_SOUNDS"), "GAME", "_"), 0);
  ASSERT_NE(bank.FindSound("GAME_BAR_TABCLICK"), nullptr);
  g_MainSceneLinks.m_pMainSoundBank = &bank;
  g_soundOn = true;
  g_soundEffectsVolume = 100;
}

// Takes the full bank name, such as GAME_BAR_TABCLICK.
bool BarFixture::Playing(const char* cue) { return IsSoundPlaying(GetItemSound(bank.FindSound(cue))); }

// Passes the high word of wParam first, then the low word, with lParam unchanged.
void BarFixture::PumpCommands() {
  for (const MSG& m : TakeCommands())
    state->OnCommand(HIWORD(m.wParam), LOWORD(m.wParam), m.lParam);
}

// Returns the first tab sprite in list whose logic has Param[0] equal to kind. Sprites without
// logic are skipped, and it returns nullptr if none match.
CZekSprite* BarFixture::TabSprite(int kind) {
  for (CZekSprite* s = list.GetHead(); s != nullptr; s = CZekSpriteList::GetNext(s))
    if (s->m_id == kBarTabSpriteId && s->m_pLogic != nullptr && s->m_pLogic->Param[0] == kind) return s;
  return nullptr;
}
