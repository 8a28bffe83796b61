// The mail dialog pushed over a screen on the headless game-state scene, with the zoom and cover sets and
// the OK button written by the test: the zoom's path and frames, the cover's fade and the button, OK to
// the close and the money commands, the royalty check's amount and counters, the card taken from the
// catalogue (a met trigger first) or the fallback, the clock put back, and the money commands on the
// player.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GameStateFixture.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekLogic.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/StateFactory.h"
#include "game/main/SpriteLogicTable.h"
#include "game/play/CityMap.h"
#include "game/play/LevelMgr.h"
#include "game/play/MailCatalogue.h"
#include "game/play/PlayStats.h"
#include "game/play/Player.h"
#include "game/screens/MailState.h"
#include "platform/WinRand.h"

namespace {

struct MailDialogTest : GameStateFixture {
  void SetUp() override {
    GameStateFixture::SetUp();
    ASSERT_EQ(RegisterSpriteLogics(&scene), kSpriteLogicCount);
    g_MainSceneLinks.m_pMainSoundBank = &bank;
    const fixtures::Bytes tiny = fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, 0x80));
    for (const char* kind : {"LUCKET", "PURSEHALL", "ROYALTYCHECK"}) {
      for (int frame = 1; frame <= CMailState::kZoomFrames; ++frame)
        Write(std::string("GAME/IMAGES/HOUSES/ICONS/") + kind + "/ZOOM/" + std::to_string(frame) + ".PNG", tiny);
      for (int frame = 1; frame <= 2; ++frame)
        Write(std::string("GAME/IMAGES/HOUSES/ICONS/") + kind + "/COVER/" + std::to_string(frame) + ".PNG",
              fixtures::Png(4, 4, PNG_FORMAT_GRAY, fixtures::Bytes(16, static_cast<uint8_t>(0x40 * frame))));
    }
    // An odd size keeps the button's centre where it was asked for.
    const fixtures::Bytes button = fixtures::Png(5, 5, PNG_FORMAT_GRAY, fixtures::Bytes(25, 0x80));
    for (int frame = 1; frame <= 4; ++frame) Write(std::string("GAME/IMAGES/BUTTONS/OK/").append(std::to_string(frame)).append(".PNG"), button);
    OpenArchive();
    ASSERT_GT(sets.LoadDirTree(archive.GetDirFromPath("GAME_IMAGES"), "GAME", "_"), 0);
    g_nGameMode = 0;
    g_LevelMgr.SetLevelNumber(5);
    g_nFrameTime = kFrameMs;
    g_nGameClock = 10000;
    g_Player.Reset();
    g_GameStats = CPlayStats();
    g_LevelStats = CPlayStats();
    g_MailCatalogue.Term();
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
    TakeCommands();
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    g_MailCatalogue.Term();
    g_CityMap.ClearPlots();
    g_Player.Reset();
    TakeCommands();
    GameStateFixture::TearDown();
  }
  static void Cards(const char* text) {
    CZekInfo info;
    info.Load(text, static_cast<int32_t>(std::strlen(text)));
    g_MailCatalogue.LoadFromInfo(info);
  }
  static CMailState* Dialog() {
    CGameState* state = g_GameStateMgr.GetCurrentGameState();
    return state != nullptr && state->GetId() == kStateMail ? static_cast<CMailState*>(state) : nullptr;
  }
  static CZekSprite* Sprite(int32_t id) {
    CMailState* dialog = Dialog();
    return dialog != nullptr ? dialog->GetScene()->m_pSpriteList->FindSpriteById(id) : nullptr;
  }
  static void Frame() {
    g_nGameClock += kFrameMs;
    Dialog()->Update();
  }
  // Frames until the card's logic reaches the phase (bounded); the frames it took.
  static int RunToPhase(uint32_t phase) {
    for (int n = 0; n < 200; ++n) {
      CZekSprite* card = Sprite(kMailCardSpriteId);
      if (card != nullptr && card->m_pLogic->m_state >= phase) return n;
      Frame();
    }
    return -1;
  }
  static std::vector<std::pair<WORD, LPARAM>> Posted() {
    std::vector<std::pair<WORD, LPARAM>> out;
    for (const MSG& m : TakeCommands()) out.emplace_back(LOWORD(m.wParam), m.lParam);
    return out;
  }
  static constexpr int kFrameMs = 25;
};

TEST_F(MailDialogTest, ZoomCoverButtonAndCloseOnOk) {
  Cards("[Mail]\nText=A gift\nMoney=750\nIsLucket=1\n");
  ASSERT_TRUE(ShowLucketCard(112, 500));
  CMailState* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_STREQ(dialog->GetText(), "A gift");
  EXPECT_EQ(g_MailCatalogue.GetCard(0)->timesRead, 1);
  EXPECT_EQ(g_LevelStats.Get(kCountCardsOpened), 1);
  EXPECT_EQ(g_GameStats.Get(kCountCardsOpened), 1);
  // A second dialog is refused while this one is open.
  EXPECT_FALSE(ShowPursehallCard(0, 0));

  // The zoom: from the house to (512, 300) over 350 ms, frames 1 to 30.
  Frame();
  CZekSprite* card = Sprite(kMailCardSpriteId);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->m_z, kMailCardDepth);
  const DWORD start = g_nGameClock;
  const struct {
    DWORD at;
    int x, y, frame;
  } zoom[] = {{0, 112, 500, 1}, {175, 312, 400, 15}, {350, 512, 300, 30}};
  for (const auto& z : zoom) {
    SCOPED_TRACE(z.at);
    while (g_nGameClock - start < z.at) Frame();
    EXPECT_EQ(card->m_x, z.x);
    EXPECT_EQ(card->m_y, z.y);
    EXPECT_EQ(card->m_frameIndex, z.frame);
  }
  // The cover: opaque to clear over 500 ms over the card's text frame; the button 250 ms later.
  Frame();
  CZekSprite* cover = Sprite(kMailCoverSpriteId);
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->m_z, kMailCoverDepth);
  EXPECT_EQ(cover->m_frameIndex, 1);
  EXPECT_EQ(card->m_frameIndex, 2);
  const DWORD coverStart = g_nGameClock;
  EXPECT_EQ(cover->m_alpha, 0);
  while (g_nGameClock - coverStart < 250) Frame();
  EXPECT_EQ(cover->m_alpha, 127);
  while (g_nGameClock - coverStart < 500) Frame();
  EXPECT_NE(cover->m_drawFlags & kDrawHidden, 0u);
  EXPECT_EQ(dialog->GetGuiMgr().FindControl(kCmdMailOk), nullptr);
  while (g_nGameClock - coverStart < 725) Frame();
  EXPECT_EQ(dialog->GetGuiMgr().FindControl(kCmdMailOk), nullptr);
  Frame();
  CZekGuiCtrl* ok = dialog->GetGuiMgr().FindControl(kCmdMailOk);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->m_centreX, 512);
  EXPECT_EQ(ok->m_centreY, 382);

  // Enter posts OK; the card fades out over 500 ms, then the close is posted.
  EXPECT_TRUE(dialog->OnKeyDown(VK_RETURN, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdMailOk, 0}}));
  EXPECT_TRUE(dialog->OnCommand(0, kCmdMailOk, 0));
  Frame();
  const DWORD fadeStart = g_nGameClock;
  while (g_nGameClock - fadeStart < 250) Frame();
  EXPECT_EQ(card->m_alpha, 127);
  EXPECT_TRUE(Posted().empty());
  while (g_nGameClock - fadeStart < 500) Frame();
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdMailClosed, 0}}));
  EXPECT_TRUE(dialog->OnCommand(0, kCmdMailClosed, 0));
  EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{{kCmdAddCardMoney, 750}}));
  EXPECT_EQ(Dialog(), nullptr);
  // The clock the dialog ran on is put back.
  EXPECT_EQ(g_nGameClock, 10000u);
}

TEST_F(MailDialogTest, ChargesAndFallbackAndTriggeredCardsFirst) {
  Cards("[Mail]\nText=Fine\nMoney=-2000\n"
        "[Mail]\nText=Reward\nMoney=300\nTriggerGoal_Type=MONEY\nTriggerGoal_Data1=100\n");
  g_Player.AddMoney(100, false);
  const struct {
    const char* text;
    std::pair<WORD, LPARAM> posted;
  } cases[] = {{"Reward", {kCmdAddCardMoney, 300}},
               {"Fine", {kCmdTakeCardMoney, 2000}},
               {"You are doing a great job!", {kCmdAddCardMoney, 100}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(ShowPursehallCard(300, 300));
    CMailState* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->GetText(), c.text);
    dialog->OnCommand(0, kCmdMailClosed, 0);
    EXPECT_EQ(Posted(), (std::vector<std::pair<WORD, LPARAM>>{c.posted}));
  }
  EXPECT_EQ(g_LevelStats.Get(kCountCardsOpened), 3);
}

TEST_F(MailDialogTest, RoyaltyChecksPayInSteps) {
  WinSrand(11);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(ShowRoyaltyCheck(400, 200));
    CMailState* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetKind(), kMailKindRoyaltyCheck);
    EXPECT_GE(dialog->GetMoney(), 20000);
    EXPECT_LE(dialog->GetMoney(), 75000);
    EXPECT_EQ(dialog->GetMoney() % 500, 0);
    dialog->OnCommand(0, kCmdMailClosed, 0);
    TakeCommands();
  }
  EXPECT_EQ(g_LevelStats.Get(kCountRoyaltyChecks), 20);
  EXPECT_EQ(g_GameStats.Get(kCountRoyaltyChecks), 20);
  EXPECT_EQ(g_LevelStats.Get(kCountCardsOpened), 0);
}

// The screen below is captured as it stands once its messages are handled: a bar button let go by the
// click that opened the card (its sprite flagged for removal, still listed) is not in the picture the
// card lies on, while a button still shown is.
TEST_F(MailDialogTest, TheCapturedScreenBelowLeavesOutSpritesItLetGo) {
  // A picture of its own shade (the screen below draws its own buttons in another).
  constexpr const char* kButtonSet = "GAME_HOUSES_ICONS_LUCKET_COVER";
  ASSERT_NE(sets.FindFrame(kButtonSet, 1), nullptr);
  for (const bool letGo : {true, false}) {
    SCOPED_TRACE(letGo ? "let go" : "shown");
    for (CZekImage* image : {&background, &back}) image->m_pSurface->Fill(0);
    CZekSprite* button = scene.m_pSpriteList->CreateSprite(4242, 2, 2, 10, "AttentionFlashLogic", 0);
    ASSERT_NE(button, nullptr);
    button->SetImageSetPtr(sets.FindSet(kButtonSet), 1);
    if (letGo) button->m_flags |= kSpriteRemove;
    ASSERT_TRUE(ShowRoyaltyCheck(400, 200));
    EXPECT_EQ(PixelOf(background) == 0x404040u, !letGo) << std::hex << PixelOf(background);
    EXPECT_EQ(scene.m_pSpriteList->FindSpriteById(4242) != nullptr, !letGo);
    Dialog()->OnCommand(0, kCmdMailClosed, 0);
    TakeCommands();
    if (CZekSprite* left = scene.m_pSpriteList->FindSpriteById(4242)) left->m_flags |= kSpriteRemove;
    scene.m_pSpriteList->PurgeRemoved();
  }
}

TEST_F(MailDialogTest, MoneyCommandsAndCardsAtTheSelectedPlot) {
  g_Player.AddMoney(1000, false);
  const struct {
    WORD command;
    LPARAM n;
    int money, earned, spent;
  } cases[] = {{kCmdAddCardMoney, 500, 1500, 1500, 0},
               {kCmdAddCardMoney, 0, 1500, 1500, 0},
               {kCmdTakeCardMoney, 700, 800, 1500, 700},
               {kCmdTakeCardMoney, 5000, 0, 1500, 1500},  // never below 0; only what it took is spent
               {kCmdTakeCardMoney, -5, 0, 1500, 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_TRUE(HandleMailCommand(c.command, c.n));
    EXPECT_EQ(g_Player.GetMoney(), c.money);
    EXPECT_EQ(g_LevelStats.Get(kCountMoneyEarned), c.earned);
    EXPECT_EQ(g_LevelStats.Get(kCountMoneySpent), c.spent);
  }
  EXPECT_FALSE(HandleMailCommand(42000, 0));
  // Without a selected plot a card command shows nothing.
  EXPECT_TRUE(HandleMailCommand(kCmdLucketCard, 0));
  EXPECT_EQ(Dialog(), nullptr);
}

}  // namespace
