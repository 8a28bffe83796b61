// The people who talk to the player: the level's mayor (or the agent) at the top right and the worker beside
// the bar. A person comes on screen, blinks, takes the mood of what it says, speaks one line of a talk topic
// in a speech bubble for the line's show time, and leaves again when it has been idle a while.
//
// What callers may rely on:
// - Times are the game clock (g_nGameClock); Update runs once per frame and advances by the frame time.
// - A person off screen appears at now + delay and starts speaking 400 ms later; one on screen speaks at
//   now + delay. A held speech lasts 1999999 ms unless hurried; HurryTalk ends a speech within 250 ms.
// - The mayor leaves after 1000 ms idle and the worker after 300 ms; the agent (the globe's and the travel
//   screen's guide) stays until its leave time or Term. A person held by its last speech stays on screen
//   until its next speech.
// - The bubble text is drawn into a copy of the bubble frame that the person owns, so two people with the
//   same bubble never draw over each other's text.
// - The sprites are made on the main scene when one is up; without one the person still keeps its whole
//   state (the rules run headless).
// - Save and Load write and read the 643-byte person record through the bounded snapshot cursor. Load
//   refuses a kind outside 0..11, a mood outside 0..4, a bubble kind outside 0..3 and a topic name or text
//   without its terminator, and leaves the person as it was then.
#pragma once

#include <cstdint>

#include "engine/graphics/ZekFrameImage.h"
#include "game/play/TalkTopic.h"

class CSnapshotCursor;
class CZekScene;
class CZekSprite;

// Kinds of person.
enum : int32_t {
  kPersonNone = 0,
  kPersonFirstMayor = 1,
  kPersonLastMayor = 9,
  kPersonAgent = 10,
  kPersonWorker = 11,
};

// Sprite ids of each person's body, eyes and bubble.
enum : int32_t {
  kMayorBodySpriteId = 5701,
  kMayorBlinkSpriteId = 5702,
  kMayorBubbleSpriteId = 5703,
  kWorkerBodySpriteId = 5704,
  kWorkerBlinkSpriteId = 5705,
  kWorkerBubbleSpriteId = 5706,
  kAgentBodySpriteId = 5707,
  kAgentBlinkSpriteId = 5708,
  kAgentBubbleSpriteId = 5709,
};

// Depths of the body, the eyes and the bubble.
constexpr int32_t kPersonBodyDepth = 2500;
constexpr int32_t kPersonBlinkDepth = 2501;
constexpr int32_t kPersonBubbleDepth = 2502;

// Bytes of the saved person record.
constexpr int kPersonRecordSize = 643;
constexpr int kPersonTopicNameSize = 65;

// Timing of the people, in milliseconds.
constexpr int32_t kPersonAppearLeadMs = 400;      // from coming on screen to speaking
constexpr int32_t kPersonHeldTalkMs = 1999999;    // a held speech
constexpr int32_t kPersonHurryMs = 250;           // a hurried speech ends within this
constexpr int32_t kPersonChainDelayMs = 250;      // a chained topic goes on after this
constexpr int32_t kPersonMayorIdleLeaveMs = 1000;
constexpr int32_t kPersonWorkerIdleLeaveMs = 300;
constexpr int32_t kPersonMinimumShowMs = 500;     // a speech may be hurried or dismissed after this
constexpr int32_t kPersonLeaveFadeMs = 200;
constexpr int32_t kBubbleFadeInMs = 200;
constexpr int32_t kBubbleFadeOutMs = 200;
constexpr int32_t kBubbleFadeOutBeforeNextMs = 400;
constexpr int32_t kBlinkClosedMinMs = 100;
constexpr int32_t kBlinkClosedMaxMs = 175;
constexpr int32_t kBlinkOpenMinMs = 1500;
constexpr int32_t kBlinkOpenMaxMs = 3500;

// One bubble kind: its image set, the text rectangle in the bubble frame and the font size (1/64 pixel).
struct PersonBubbleKind {
  const char* imageSet;
  int32_t left, top, right, bottom;
  int32_t fontSize;
};
const PersonBubbleKind& GetPersonBubbleKind(int32_t bubbleKind);

// Makes copy a drawable copy of source (its pixels, alpha plane, colour key and hot spot) on the scene's
// display, remade when the size changed; text drawn into the copy never reaches the shared frame.
bool CopyFrameForText(CZekFrameImage* copy, CZekFrameImage* source, CZekScene* scene);

// The font of the bubbles, the engine's layout flags (centred, wrapped, clipped) and the two text colours.
extern const char kPersonBubbleFont[];
constexpr uint32_t kPersonBubbleTextFlags = 2048;

class CPerson {
public:
  CPerson() { Reset(); }
  ~CPerson();
  CPerson(const CPerson&) = delete;
  CPerson& operator=(const CPerson&) = delete;

  // False unless kind is 1..11. Clears the person, stores the kind and makes the body sprite; with showNow
  // the person is on screen at once, else it stays hidden until a speech or an appear time.
  bool Init(int32_t kind, bool showNow);
  // Removes the sprites, frees the line and the bubble copy, clears the person.
  void Term();
  // 0..4; a change restarts the time in mood.
  bool SetMood(int32_t mood);
  void Update();

  // False while talking, when no group has the topic or the topic gives no further line.
  bool SayTopic(const char* topicName, int32_t delayMs, bool hold);
  // Says one line of a topic, replacing a running speech.
  bool SayItem(const CTalkTopic* topic, const CTalkLine* item, int32_t delayMs, bool hold);
  void StopTalking();
  void HurryTalk() { HurryTalkAfter(0); }
  // Ends the hold of a held speech: once silent, the person leaves when idle as any other does.
  void LetGo() { m_bHeld = 0; }
  void HurryTalkAfter(int32_t ms);
  // Milliseconds since the speech started; 0 when not talking or before the start.
  int32_t GetTalkElapsed() const;
  // Talking, and the speech has been shown for the minimum time.
  bool HasShownLongEnough() const { return m_bTalking && GetTalkElapsed() >= kPersonMinimumShowMs; }

  bool Save(CSnapshotCursor& cursor) const;
  bool Load(CSnapshotCursor& cursor);

  // Copies the bubble frame of the current bubble kind into the person's own frame and draws the line
  // into its text rectangle; false when the bubble images or the text engine are missing.
  bool MakeBubble();

  int32_t GetKind() const { return m_nKind; }
  bool IsTalking() const { return m_bTalking != 0; }
  bool IsShown() const { return m_bShown != 0; }
  bool IsHeld() const { return m_bHeld != 0; }
  int32_t GetMood() const { return m_nMood; }
  int32_t GetTalkStart() const { return m_nTalkStart; }
  int32_t GetTalkEnd() const { return m_nTalkEnd; }
  int32_t GetIdleTime() const { return m_nIdleTime; }
  int32_t GetTalkCount() const { return m_nTalkCount; }
  int32_t GetBubbleKind() const { return m_nBubbleKind; }
  int32_t GetColorChoice() const { return m_nColorChoice; }
  int32_t GetAppearTime() const { return m_nAppearTime; }
  const char* GetTopicName() const { return m_szTopicName; }
  const CTalkLine& GetLine() const { return m_line; }
  // The idle time after which a shown, silent person leaves; 0 for the agent, who does not.
  int32_t GetIdleLeaveMs() const;
  // The image set of the body ("GAME_PEOPLE_MAYOR01".."09", "_AGENT", "_WORKER", else "_RUSH01").
  const char* GetImageSetName() const;
  int32_t GetBodySpriteId() const;
  int32_t GetBlinkSpriteId() const;
  int32_t GetBubbleSpriteId() const;
  int32_t GetBodyX() const;
  int32_t GetBodyY() const;
  // The person's copy of the bubble frame with the line drawn in; null before the first bubble was made.
  CZekFrameImage* GetBubbleFrame() { return m_bubbleFrame.m_pSurface ? &m_bubbleFrame : nullptr; }

private:
  void Reset();
  void CreateSprites();
  void RemoveSprites();
  void PublishShowing() const;

  int32_t m_nKind;
  int32_t m_nMood;
  int32_t m_nTimeInMood;
  int32_t m_nIdleTime;
  int32_t m_nTalkCount;
  uint8_t m_bTalking;
  int32_t m_nTalkStart;
  int32_t m_nTalkEnd;
  int32_t m_nTalkMood;
  char m_szTopicName[kPersonTopicNameSize];
  int32_t m_nBubbleKind;
  int32_t m_nColorChoice;
  uint8_t m_bShown;
  uint8_t m_bHeld;
  int32_t m_nAppearTime;
  int32_t m_nLeaveTime;
  CTalkLine m_line;
  CZekFrameImage m_bubbleFrame;
};

// The mayor (or the agent) and the worker of the play screen; the globe and travel screens use the mayor's
// object for their agent.
extern CPerson g_Mayor;
extern CPerson g_Worker;
// Set on tutorial levels by the level reset; kept for the people's layer, read by nothing yet.
extern uint8_t g_bPersonTutorialFlag;

// The logics of the body, the eyes and the bubble; their Owner is the CPerson.
uint32_t PersonLogic(CZekSprite* sprite);
uint32_t PersonBlinkLogic(CZekSprite* sprite);
uint32_t PersonBubbleLogic(CZekSprite* sprite);
