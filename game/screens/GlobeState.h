// The globe (GLOBE 46): the career's level select. The property levels sit as buttons on a world picture,
// grouped into stops that open as the player advances; the gifts won sit in the middle; the agent talks
// the player through it; MENU returns to the title, PLAY starts the selected level and TUTORIAL level 1
// (both by way of the travel screen when the level starts a trip).
//
// Left out: the clouds, the award and the city-name card (their logics are not registered or not used);
// GlobeCityNameIntroLogic and GlobeGiftLogic are available by name.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekFrameImage.h"
#include "game/app/GameState.h"
#include "game/screens/PlayReminder.h"

class CZekGuiMgr;
class CZekSprite;
struct CGlobeGroup;
struct CGlobeStop;

enum GlobeCommand : DWORD {
  kCmdGlobeLevelBase = 23000,  // + level 1..50
  kCmdGlobeGiftBase = 23060,   // + gift 1..8
  kCmdGlobeMenu = 45236,
  kCmdGlobePlay = 45237,
  kCmdGlobeTutorial = 45266,
};

constexpr int32_t kGlobeTitleSpriteId = 1701;
constexpr int32_t kGlobeGlowSpriteId = 2801;
constexpr int32_t kGlobePopupSpriteId = 6703;
constexpr int32_t kGlobeGiftSpriteId = 2901;
constexpr uint32_t kGlobeSelectedFlag = 0x400;

// The globe's entry for the screens that lead to it (the mode select, the title): career mode, then a
// change of state to the globe.
void ShowGlobe();

// The phase the agent's talk takes, from the globe flag, the current level, its status (taken as 0
// outside 0..3), level 1's status and the new-level flag.
int ChooseGlobeTalkPhase(bool globeFlag, int currentLevel, int currentStatus, int levelOneStatus, bool newLevelFlag);
// A level status as the globe counts it: the stored digit, 0 outside 0..3.
int GlobeLevelStatus(int level);
// The introduction topic number index (0..) of a stop, into out; false when the stop has no such topic.
bool GetGlobeIntroTopic(int stop, int index, char* out, int size);
// The image set of a property level's button on the globe, into out: levels are counted from the first
// after the tutorials, as the level's title counts them.
void GetGlobeLevelButtonImage(int level, char* out, int size);

class CGlobeState : public CGameState {
public:
  static constexpr DWORD kTransitionMs = 750;
  static constexpr DWORD kMusicFadeMs = 3000;
  static constexpr int kMusicTrack = 99;
  static constexpr int kIdleMs = 1000;
  static constexpr uint32_t kFlashPeriodMs = 333;
  static constexpr uint32_t kSelectFlashMs = 5000;
  static constexpr uint32_t kTalkFlashMs = 10000;

  CGlobeState();
  ~CGlobeState() override;

  bool Init(int id, DWORD a, DWORD b, DWORD c) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool OnCommand(WORD notify, WORD id, LPARAM lParam) override;
  bool OnKeyDown(WPARAM vk, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keys, int x, int y) override;
  bool OnLButtonDown(WPARAM keys, int x, int y) override;
  bool OnLButtonUp(WPARAM keys, int x, int y) override;
  bool Draw(DWORD full) override;

  // Selects a level: the mark moves to its button; once the map is built PLAY flashes 5000 ms and, for a
  // level with a place, the glow is made.
  void SelectLevel(int level);
  // PLAY and TUTORIAL: the level becomes current and the one to play; on to the travel screen when the
  // level starts a trip, else straight into play.
  static void StartLevel(int level);

  CZekGuiMgr* GetGuiMgr() const { return m_pGuiMgr; }
  int GetPhase() const { return m_nPhase; }
  int GetStep() const { return m_nStep; }
  bool IsReminderOn() const { return m_Reminder.on; }
  int GetReminderCountdown() const { return m_Reminder.countdown; }
  int GetPopupBuilds() const { return m_nPopupBuilds; }
  // Frames of the last level popup: the level's frame and the status frame; -1 none.
  int GetPopupLevelFrame() const { return m_nPopupLevelFrame; }
  int GetPopupStatusFrame() const { return m_nPopupStatusFrame; }
  bool* GetReminderFlag() { return &m_Reminder.on; }

private:
  static void OnGroupShown(void* owner, const CGlobeGroup& group, bool withCue);
  static void OnRevealDone(void* owner, const CGlobeStop& stop);
  void CreateButtons();
  void CreateGiftButtons();
  void AddButton(DWORD command, int x, int y, const char* imageSet);
  void MakeGlow();
  void RunPhase(int frameMs);
  void NextStep() {
    ++m_nStep;
    m_nMsInStep = 0;
  }
  bool AgentIdle() const;
  void Flash(DWORD command, uint32_t ms);
  void UpdateHover();
  void BuildPopup(int controlId);
  void Reload();

  CZekGuiMgr* m_pGuiMgr;
  DWORD m_nTime;
  int m_nPhase;
  int m_nStep;
  int m_nMsInStep;
  int m_nCounter;
  CPlayReminder m_Reminder;
  int m_nHoverId;
  int m_nPopupBuilds;
  int m_nPopupLevelFrame;
  int m_nPopupStatusFrame;
  int m_nGiftCounter;
  CZekFrameImage m_popupFrame;
};

// The glow on the selected level's button: hidden while it starts "GAME_CYCLE100", then on the selected
// level's place with the perfect or the normal glow; hidden while the selected level has no place.
uint32_t GlobeButtonGlowLogic(CZekSprite* sprite);
// A gift appearing: hidden until its start time (Time[0]), then "GAME_GLOBEGIFTAPPEAR" and a 750 ms
// fade-in.
uint32_t GlobeGiftLogic(CZekSprite* sprite);
// A city name card ("GLOBE_COLORS_CARDS" frame Param[0]): hidden first, then "GAME_GLOBECITYNAMEAPPEAR" and
// a 750 ms fade-in; removed once the owner's flag (Owner, a bool) is cleared.
uint32_t GlobeCityNameIntroLogic(CZekSprite* sprite);
