/*
 * Drives the on-screen people: Init makes the body sprite, and the body's logic, on its first run,
 * makes the blink and bubble sprites, all three finding the CPerson through their logic's Owner.
 * Update advances the person's clocks each frame, brings it on and off screen and chains talk
 * topics; SayItem only schedules times, which the sprite logics then read to fade the body, blink
 * the eyes and fade the bubble in and out. The bubble logic calls MakeBubble to draw the line into
 * the person's own copy of the bubble frame. Load reads into locals and changes the person only
 * after every check passes.
 */
#include "game/play/Person.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/core/ValueRange.h"
#include "engine/core/ZekUtil.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/TextDrawRequest.h"
#include "game/play/PlayStateFlags.h"
#include "game/play/PlayView.h"
#include "game/play/SnapshotCursor.h"
#include "libs/DDrawMgr/DirSurf.h"

CPerson g_Mayor;
CPerson g_Worker;
uint8_t g_bPersonTutorialFlag = 0;

const char kPersonBubbleFont[] = "Comic";

namespace {

// Indexed directly by bubble kind in GetPersonBubbleKind, so the rows must follow the kTalkBubble
// values from kTalkBubbleSmall up; the assert below checks only the row count, not the order.
const PersonBubbleKind kBubbleKinds[] = {
    {.imageSet = "GAME_BAR_OPP_BUBBLES_SMALL", .left = 12, .top = 4, .right = 245, .bottom = 75, .fontSize = 700},
    {.imageSet = "GAME_BAR_OPP_BUBBLES_LARGE", .left = 17, .top = 5, .right = 396, .bottom = 147, .fontSize = 800},
    {.imageSet = "GAME_BAR_OPP_BUBBLES_WORKER", .left = 12, .top = 9, .right = 346, .bottom = 89, .fontSize = 800},
    {.imageSet = "GAME_BAR_OPP_BUBBLES_GLOBAL", .left = 16, .top = 6, .right = 425, .bottom = 86, .fontSize = 800},
};
static_assert(sizeof(kBubbleKinds) / sizeof(kBubbleKinds[0]) == kTalkBubbleGlober + 1, "one row per bubble kind");

// Nine entries for mayor kinds 1..9, indexed by kind - 1 in GetImageSetName.
const char* const kMayorImageSets[] = {
    "GAME_PEOPLE_MAYOR01", "GAME_PEOPLE_MAYOR02", "GAME_PEOPLE_MAYOR03", "GAME_PEOPLE_MAYOR04", "GAME_PEOPLE_MAYOR05",
    "GAME_PEOPLE_MAYOR06", "GAME_PEOPLE_MAYOR07", "GAME_PEOPLE_MAYOR08", "GAME_PEOPLE_MAYOR09",
};

// Moods run 0..kMaxMood; SetMood and the Load ranges both use this bound.
constexpr int32_t kMaxMood = 4;

// Logic states of the body, the eyes and the bubble.
enum : uint32_t {
  // Each state starts at 1 because a logic in state 0 has not been set up yet; the values overlap
  // since each of the three logics keeps its own state.
  kBodyRunning = 1,
  kEyesOpen = 1,
  kEyesClosed = 2,
  kBubbleHidden = 1,
  kBubbleFadingIn = 2,
  kBubbleShown = 3,
  kBubbleFadingOut = 4,
};

// Every scheduled time in this file is an int32 taken from this and compared only through
// ClockReached, ClockSince and ClockInterpolate.
int32_t Now() { return static_cast<int32_t>(g_nGameClock); }


void Hide(CZekSprite* s) { s->m_drawFlags |= kDrawHidden; }

void ShowOpaque(CZekSprite* s) { s->m_drawFlags &= ~(kDrawHidden | kDrawAlpha); }

void ShowAlpha(CZekSprite* s, int alpha) {
  // Clamped before narrowing so an interpolation that overshoots cannot wrap inside the uint8
  // alpha.
  s->m_alpha = static_cast<uint8_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  s->m_drawFlags &= ~kDrawHidden;
  s->m_drawFlags |= kDrawAlpha;
}

// Null with no scene or one not yet initialised; CreateSprites then makes nothing and the person
// runs without sprites.
CZekSpriteList* MainSprites() {
  CZekScene* scene = g_pMainScene;
  if (!scene || !scene->m_initialised) return nullptr;
  return scene->m_pSpriteList;
}

// The Owner is the one MakeSprite stored; null when the sprite has no logic.
CPerson* OwnerOf(CZekSprite* s) { return s->m_pLogic ? static_cast<CPerson*>(s->m_pLogic->Owner) : nullptr; }

CZekSprite* MakeSprite(CZekSpriteList* list, int32_t id, int32_t x, int32_t y, int32_t z, const char* logic,
                       CPerson* owner) {
  CZekSprite* s = list->CreateSprite(id, x, y, z, logic, 0);
  // The owner is stored so the three logics can reach the person; a failed creation returns null
  // and is left at that.
  if (s && s->m_pLogic) s->m_pLogic->Owner = owner;
  return s;
}

}  // namespace

const PersonBubbleKind& GetPersonBubbleKind(int32_t bubbleKind) {
  // Any value outside the table falls back to the small bubble, so a kind of 7 draws row 0.
  if (bubbleKind < kTalkBubbleSmall || bubbleKind > kTalkBubbleGlober) bubbleKind = kTalkBubbleSmall;
  return kBubbleKinds[bubbleKind];
}

CPerson::~CPerson() { m_bubbleFrame.Release(); }

// Releases nothing: Term releases the bubble copy before calling this, and the constructor calls
// it on an empty person.
void CPerson::Reset() {
  m_nKind = kPersonNone;
  m_nMood = 0;
  m_nTimeInMood = 0;
  m_nIdleTime = 0;
  m_nTalkCount = 0;
  m_bTalking = 0;
  m_nTalkStart = 0;
  m_nTalkEnd = 0;
  m_nTalkMood = 0;
  std::memset(m_szTopicName, 0, sizeof(m_szTopicName));
  m_nBubbleKind = kTalkBubbleSmall;
  m_nColorChoice = 0;
  m_bShown = 0;
  m_bHeld = 0;
  m_nAppearTime = 0;
  m_nLeaveTime = 0;
  m_line.Reset();
}

bool CPerson::Init(int32_t kind, bool showNow) {
  if (kind < kPersonFirstMayor || kind > kPersonWorker) return false;
  // Term first, while the old kind is still set, so the sprites are removed under the old kind's
  // ids.
  Term();
  m_nKind = kind;
  // The agent and the worker always use their own bubbles; SayItem and Load force the same.
  if (kind == kPersonAgent) m_nBubbleKind = kTalkBubbleGlober;
  if (kind == kPersonWorker) m_nBubbleKind = kTalkBubbleWorker;
  m_bShown = showNow ? 1 : 0;
  // Only the body is made here; PersonLogic makes the eyes and the bubble on its first run.
  CreateSprites();
  PublishShowing();
  return true;
}

void CPerson::Term() {
  RemoveSprites();
  m_line.Term();
  m_bubbleFrame.Release();
  // Captured before Reset clears the kind, since PublishShowing cannot clear the worker flag once
  // the kind is gone.
  const bool wasWorker = m_nKind == kPersonWorker;
  Reset();
  if (wasWorker) g_bWorkerPersonShowing = 0;
}

bool CPerson::SetMood(int32_t mood) {
  if (mood < 0 || mood > kMaxMood) return false;
  // Setting the same mood again keeps the time already spent in it.
  if (mood != m_nMood) {
    m_nMood = mood;
    m_nTimeInMood = 0;
  }
  return true;
}

int32_t CPerson::GetIdleLeaveMs() const {
  // Zero makes Update skip the idle check, so the agent leaves only by its leave time.
  if (m_nKind == kPersonAgent) return 0;
  return m_nKind == kPersonWorker ? kPersonWorkerIdleLeaveMs : kPersonMayorIdleLeaveMs;
}

void CPerson::Update() {
  if (m_nKind == kPersonNone) return;
  const int32_t now = Now();
  const int32_t frame = static_cast<int32_t>(g_nFrameTime);
  // Saturating so a person left idle for a very long game stops at the largest value instead of
  // wrapping negative.
  m_nTimeInMood = SaturatingAdd(m_nTimeInMood, frame);
  m_nIdleTime = m_bTalking ? 0 : SaturatingAdd(m_nIdleTime, frame);

  if (!m_bShown) {
    // An off-screen person comes on when its speech start or its appear time arrives; clearing the
    // appear time keeps it from firing again.
    const bool speechDue = m_bTalking && ClockReached(now, m_nTalkStart);
    const bool appearDue = m_nAppearTime != 0 && ClockReached(now, m_nAppearTime);
    if (speechDue || appearDue) {
      m_bShown = 1;
      m_nAppearTime = 0;
    }
  } else if (!m_bTalking && !m_bHeld) {
    const int32_t idleLeave = GetIdleLeaveMs();
    const bool idleOut = idleLeave > 0 && m_nIdleTime > idleLeave;
    const bool leaveDue = m_nLeaveTime != 0 && ClockReached(now, m_nLeaveTime);
    if (idleOut || leaveDue) {
      m_bShown = 0;
      m_nLeaveTime = 0;
    }
  }

  // Runs every frame once the speech has started; SetMood leaves the time in mood alone when the
  // mood is already set.
  if (m_bTalking && ClockReached(now, m_nTalkStart)) SetMood(m_nTalkMood);

  if (m_bTalking && ClockReached(now, m_nTalkEnd)) {
    CTalkTopic* topic = PlayView().FindTalkTopic(m_szTopicName);
    const CTalkLine* next = topic && topic->m_bChain ? topic->GetNextLine() : nullptr;
    if (next)
      SayItem(topic, next, kPersonChainDelayMs, m_bHeld != 0);
    else
      StopTalking();
  }
  PublishShowing();
}

bool CPerson::SayTopic(const char* topicName, int32_t delayMs, bool hold) {
  // Refuses while talking, unlike SayItem, which replaces a running speech.
  if (m_bTalking || m_nKind == kPersonNone) return false;
  CTalkTopic* topic = PlayView().FindTalkTopic(topicName);
  if (!topic) return false;
  const CTalkLine* line = topic->GetNextLine();
  if (!line) return false;
  return SayItem(topic, line, delayMs, hold);
}

bool CPerson::SayItem(const CTalkTopic* topic, const CTalkLine* item, int32_t delayMs, bool hold) {
  if (!topic || !item || m_nKind == kPersonNone) return false;
  const int32_t now = Now();
  // Skipped when the item is the person's own line, which would otherwise copy onto itself.
  if (&m_line != item) m_line.Set(*item);
  CopyTalkText(m_szTopicName, kTalkNameSize, topic->m_szName);
  if (m_bShown) {
    m_nTalkStart = ClockAdd(now, delayMs);
  } else {
    // Off screen, now 5000 and delay 1000 give appear 6000 and talk start 6400; on screen the
    // start is 6000 with no appear time.
    m_nAppearTime = ClockAdd(now, delayMs);
    // A sum landing exactly on 0 is moved to 1 so it still counts as scheduled.
    if (m_nAppearTime == 0) m_nAppearTime = 1;  // 0 means "not scheduled"
    m_nTalkStart = ClockAdd(m_nAppearTime, kPersonAppearLeadMs);
  }
  // A held speech runs 1999999 ms from its start; any other runs the show time of its text.
  m_nTalkEnd = ClockAdd(m_nTalkStart, hold ? kPersonHeldTalkMs : GetTalkLineShowTime(m_line.GetText()));
  m_nTalkMood = topic->m_nMood;
  if (m_nKind == kPersonWorker)
    m_nBubbleKind = kTalkBubbleWorker;
  else if (m_nKind == kPersonAgent)
    m_nBubbleKind = kTalkBubbleGlober;
  else
    m_nBubbleKind = topic->m_nBubbleSize >= kTalkBubbleSmall && topic->m_nBubbleSize <= kTalkBubbleGlober
                        ? topic->m_nBubbleSize
                        : kTalkBubbleSmall;
  m_nColorChoice = topic->m_nFontColor;
  m_bHeld = hold ? 1 : 0;
  m_bTalking = 1;
  m_nIdleTime = 0;
  // A new count on every line lets the bubble logic tell a new speech from the one it is showing.
  m_nTalkCount = SaturatingAdd(m_nTalkCount, 1);
  return true;
}

void CPerson::StopTalking() {
  if (!m_bTalking) return;
  m_bTalking = 0;
  // Timing fields are left as they were; idle restarts so the idle leave counts from the end of
  // the speech.
  m_nIdleTime = 0;
}

void CPerson::HurryTalkAfter(int32_t ms) {
  if (!m_bTalking) return;
  // Only brings the end closer: at now 10000 with ms 0 the latest end is 10250, so an end at 12000
  // becomes 10250 while one at 10100 stays.
  const int32_t latest = ClockAdd(Now(), SaturatingAdd(ms, kPersonHurryMs));
  if (ClockSince(m_nTalkEnd, latest) > 0) m_nTalkEnd = latest;
}

int32_t CPerson::GetTalkElapsed() const {
  if (!m_bTalking) return 0;
  // Negative before the start, which clamps to 0.
  const int32_t elapsed = ClockSince(Now(), m_nTalkStart);
  return elapsed > 0 ? elapsed : 0;
}

const char* CPerson::GetImageSetName() const {
  // Kind 0 and any value outside 1..11 fall through to the RUSH01 set.
  if (m_nKind >= kPersonFirstMayor && m_nKind <= kPersonLastMayor) return kMayorImageSets[m_nKind - 1];
  if (m_nKind == kPersonAgent) return "GAME_PEOPLE_AGENT";
  if (m_nKind == kPersonWorker) return "GAME_PEOPLE_WORKER";
  return "GAME_PEOPLE_RUSH01";
}

int32_t CPerson::GetBodySpriteId() const {
  if (m_nKind == kPersonWorker) return kWorkerBodySpriteId;
  return m_nKind == kPersonAgent ? kAgentBodySpriteId : kMayorBodySpriteId;
}
// Blink and bubble ids sit at body + 1 and body + 2, matching the id triplets in the header.
int32_t CPerson::GetBlinkSpriteId() const { return GetBodySpriteId() + 1; }
int32_t CPerson::GetBubbleSpriteId() const { return GetBodySpriteId() + 2; }

int32_t CPerson::GetBodyX() const {
  if (m_nKind == kPersonWorker) return 960;
  return m_nKind == kPersonAgent ? 958 : 945;
}

int32_t CPerson::GetBodyY() const {
  if (m_nKind == kPersonWorker) return 562;
  return m_nKind == kPersonAgent ? 72 : 115;
}

void CPerson::CreateSprites() {
  // Removed first so a second call never leaves two bodies; nothing is made for kind none or
  // without a main scene.
  RemoveSprites();
  CZekSpriteList* list = MainSprites();
  if (!list || m_nKind == kPersonNone) return;
  MakeSprite(list, GetBodySpriteId(), GetBodyX(), GetBodyY(), kPersonBodyDepth, "PersonLogic", this);
}

void CPerson::RemoveSprites() {
  // Looks the ids up from the current kind, so it must run before the kind changes.
  if (m_nKind == kPersonNone) return;
  RemoveSpritesById(GetBodySpriteId(), true);
  RemoveSpritesById(GetBlinkSpriteId(), true);
  RemoveSpritesById(GetBubbleSpriteId(), true);
}

void CPerson::PublishShowing() const {
  // Only the worker publishes; the mayor's showing is never written to the flag.
  if (m_nKind == kPersonWorker) g_bWorkerPersonShowing = m_bShown ? 1 : 0;
}

bool CopyFrameForText(CZekFrameImage* copy, CZekFrameImage* source, CZekScene* scene) {
  // Refuses a missing copy, source or scene, a source with no surface and a packed source.
  if (!copy || !source || !scene || !source->m_pSurface || source->m_pPacked) return false;
  // A copy whose surface the display dropped, or could not carry through a change of mode, is made again.
  if (copy->m_pSurface && (!copy->HasWholeSurface() || copy->m_width != source->m_width ||
                           copy->m_height != source->m_height || copy->m_pScene != scene))
    copy->Release();
  if (!copy->m_pSurface) {
    copy->m_pScene = scene;
    // A key of -1 means the source has no colour key, and the blank copy is then made without one.
    const long key = source->m_pSurface->GetColorKey();
    // In system memory: a copy there is never lost with the display, and a change of display mode carries
    // it over with its text (the display manager keeps it), so it stays until remade.
    if (!copy->CreateBlank(source->m_width, source->m_height, key != -1, true)) return false;
    if (key != -1) copy->m_pSurface->SetColorKey(key);
  }
  // The alpha plane is copied only when the source has one.
  const bool alpha = source->m_pSurface->GetAlphaPlane() != nullptr;
  if (!CopyFrameImageWithAlpha(copy, source, alpha, alpha)) return false;
  // Hot spot, offsets and blit flags are copied so the copy draws exactly where the shared frame
  // would.
  copy->m_hotX = source->m_hotX;
  copy->m_hotY = source->m_hotY;
  copy->m_offsetX = source->m_offsetX;
  copy->m_offsetY = source->m_offsetY;
  copy->m_bltFlags = source->m_bltFlags;
  return true;
}

bool CPerson::MakeBubble() {
  CZekScene* scene = g_pMainScene;
  if (!scene || !scene->m_pImageSetMgr) return false;
  const PersonBubbleKind& kind = GetPersonBubbleKind(m_nBubbleKind);
  // Frame 1 of the kind's image set; a missing set yields null, which CopyFrameForText refuses.
  CZekFrameImage* source = scene->m_pImageSetMgr->FindFrame(kind.imageSet, 1);
  if (!CopyFrameForText(&m_bubbleFrame, source, scene)) return false;

  TextStyleRecord style{};
  std::snprintf(style.font, sizeof(style.font), "%s", kPersonBubbleFont);
  // Sizes beyond the engine's range (a wild adjustment from a file) are refused by the engine.
  const int64_t size = static_cast<int64_t>(kind.fontSize) + m_line.GetFontAdj();
  style.size = static_cast<int32_t>(size < 0 ? 0 : (size > INT32_MAX ? INT32_MAX : size));
  // Only the red choice changes the colour; every other choice keeps the zeroed style's default.
  if (m_nColorChoice == kTalkFontColorRed) style.red = 200;
  style.alpha = 255;
  style.flags = static_cast<int32_t>(kPersonBubbleTextFlags);
  const RECT rect{kind.left, kind.top, kind.right, kind.bottom};
  return DrawTextStyled(&m_bubbleFrame, m_line.GetText(), &rect, &style, 0);
}

bool CPerson::Save(CSnapshotCursor& cursor) const {
  // Nine ints, the topic name in its 65-byte field, six more ints, then the line; Load reads them
  // back in this order.
  for (int32_t value : {m_nKind, m_nMood, m_nTimeInMood, m_nIdleTime, m_nTalkCount, static_cast<int32_t>(m_bTalking),
                        m_nTalkStart, m_nTalkEnd, m_nTalkMood})
    cursor.PutInt(value);
  cursor.PutText(m_szTopicName, kPersonTopicNameSize);
  for (int32_t value : {m_nBubbleKind, m_nColorChoice, static_cast<int32_t>(m_bShown), static_cast<int32_t>(m_bHeld),
                        m_nAppearTime, m_nLeaveTime})
    cursor.PutInt(value);
  return m_line.Save(cursor);
}

namespace {

// The values of a person's block that the rules take as numbers: times in a mood, idle and the talk
// count only grow (and stop at the largest value); the talk times, the appear and the leave time are
// game-clock times, any of which a long game reaches.
constexpr CValueRange kPersonRanges[] = {
    {"kind", kPersonNone, kPersonWorker},
    {"mood", 0, kMaxMood},
    {"timeInMood", 0, INT32_MAX},
    {"idle", 0, INT32_MAX},
    {"talkCount", 0, INT32_MAX},
    {"talkStart", INT32_MIN, INT32_MAX},
    {"talkEnd", INT32_MIN, INT32_MAX},
    {"talkMood", 0, kMaxMood},
    {"bubbleKind", kTalkBubbleSmall, kTalkBubbleGlober},
    {"colorChoice", kTalkFontColorNormal, kTalkFontColorRed},
    {"appear", INT32_MIN, INT32_MAX},
    {"leave", INT32_MIN, INT32_MAX},
};

}  // namespace

bool CPerson::Load(CSnapshotCursor& cursor) {
  int32_t kind = 0, mood = 0, timeInMood = 0, idle = 0, talkCount = 0, talkStart = 0, talkEnd = 0, talkMood = 0;
  int32_t bubbleKind = 0, colorChoice = 0, appear = 0, leave = 0;
  uint8_t talking = 0, shown = 0, held = 0;
  char topicName[kPersonTopicNameSize];
  CTalkLine line;
  // Each value is read into a local and checked against its range, so a bad record leaves the live
  // person untouched.
  cursor.GetIntIn(&kind, RangeOf(kPersonRanges, "kind"));
  cursor.GetIntIn(&mood, RangeOf(kPersonRanges, "mood"));
  cursor.GetIntIn(&timeInMood, RangeOf(kPersonRanges, "timeInMood"));
  cursor.GetIntIn(&idle, RangeOf(kPersonRanges, "idle"));
  cursor.GetIntIn(&talkCount, RangeOf(kPersonRanges, "talkCount"));
  cursor.GetByte(&talking);
  cursor.GetIntIn(&talkStart, RangeOf(kPersonRanges, "talkStart"));
  cursor.GetIntIn(&talkEnd, RangeOf(kPersonRanges, "talkEnd"));
  cursor.GetIntIn(&talkMood, RangeOf(kPersonRanges, "talkMood"));
  // The topic name must hold its terminator within kTalkNameSize bytes, or the whole load fails.
  if (cursor.GetBytes(topicName, sizeof(topicName)) && !std::memchr(topicName, 0, kTalkNameSize)) cursor.Fail();
  cursor.GetIntIn(&bubbleKind, RangeOf(kPersonRanges, "bubbleKind"));
  cursor.GetIntIn(&colorChoice, RangeOf(kPersonRanges, "colorChoice"));
  cursor.GetByte(&shown);
  cursor.GetByte(&held);
  cursor.GetIntIn(&appear, RangeOf(kPersonRanges, "appear"));
  cursor.GetIntIn(&leave, RangeOf(kPersonRanges, "leave"));
  line.Load(cursor);
  // A speech ends at most a held speech's length after it starts (hurrying only brings the end closer).
  if (cursor.Ok() && talking != 0 && ClockSince(talkEnd, talkStart) > kPersonHeldTalkMs) cursor.Fail();
  // Any failure above returns here, before Term, so the person stays as it was.
  if (!cursor.Ok()) return false;

  // Term removes the old sprites under the old kind before the new kind is stored.
  Term();
  m_nKind = kind;
  m_nMood = mood;
  m_nTimeInMood = timeInMood;
  m_nIdleTime = idle;
  m_nTalkCount = talkCount;
  m_bTalking = talking;
  m_nTalkStart = talkStart;
  m_nTalkEnd = talkEnd;
  m_nTalkMood = talkMood;
  std::memcpy(m_szTopicName, topicName, sizeof(m_szTopicName));
  m_nBubbleKind = bubbleKind;
  // As in Init, the agent and the worker keep their own bubbles whatever the record says.
  if (kind == kPersonAgent) m_nBubbleKind = kTalkBubbleGlober;
  if (kind == kPersonWorker) m_nBubbleKind = kTalkBubbleWorker;
  m_nColorChoice = colorChoice;
  m_bShown = shown;
  m_bHeld = held;
  m_nAppearTime = appear;
  m_nLeaveTime = leave;
  m_line.Set(line);
  // Kind none gets no sprites, though the other fields still load.
  if (m_nKind != kPersonNone) {
    CreateSprites();
    // A person caught mid-speech gets its bubble back at once; the bubble logic shows it.
    if (m_bTalking) MakeBubble();
  }
  PublishShowing();
  return true;
}

// ---- Sprite logics ----

uint32_t PersonLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  CPerson* person = OwnerOf(s);
  // Every path returns 1; a logic being removed or lacking its person does nothing.
  if (!l || !person || l->m_state == kLogicStateRemoval) return 1;
  const int32_t now = Now();
  // First run: the body starts hidden, and the bubble and eyes are made at its position with their
  // own depths.
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    Hide(s);
    if (CZekSpriteList* list = s->m_pScene ? s->m_pScene->m_pSpriteList : nullptr) {
      MakeSprite(list, person->GetBubbleSpriteId(), s->m_x, s->m_y, kPersonBubbleDepth, "PersonBubbleLogic", person);
      MakeSprite(list, person->GetBlinkSpriteId(), s->m_x, s->m_y, kPersonBlinkDepth, "PersonBlinkLogic", person);
    }
    l->Param[0] = 0;  // shown as the logic last saw it
    l->Param[1] = 0;  // fading out
    l->m_state = kBodyRunning;
  }
  // Set every frame, so a change of kind or mood shows at once; the mood picks the frame.
  s->SetImageSet(person->GetImageSetName(), person->GetMood());
  const bool shown = person->IsShown();
  // Sounds play only on the change between shown and not shown, which Param[0] remembers.
  if (shown && !l->Param[0]) {
    PlaySoundPersonAppear();
    l->Param[0] = 1;
    l->Param[1] = 0;
  } else if (!shown && l->Param[0]) {
    PlaySoundPersonLeave();
    l->Param[0] = 0;
    l->Param[1] = 1;
    l->Time[0] = now;
    // A leaving person fades over 200 ms from this frame.
    l->Time[1] = ClockAdd(now, kPersonLeaveFadeMs);
  }
  if (shown) {
    ShowOpaque(s);
  } else if (l->Param[1]) {
    // The alpha value runs 0 to 255 across the leave fade, the same direction the bubble's
    // fade-out uses.
    ShowAlpha(s, ClockInterpolate(l->Time[0], l->Time[1], 0, 255, now));
    if (ClockReached(now, l->Time[1])) {
      l->Param[1] = 0;
      // At the fade's end the alpha flag is cleared and the body hidden, so later frames take the
      // plain hidden branch.
      s->m_drawFlags &= ~kDrawAlpha;
      Hide(s);
    }
  } else {
    Hide(s);
  }
  return 1;
}

uint32_t PersonBlinkLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  CPerson* person = OwnerOf(s);
  if (!l || l->m_state == kLogicStateRemoval) return 1;
  // Without its person the eyes stay hidden rather than keep stale images.
  if (!person) {
    Hide(s);
    return 1;
  }
  const int32_t now = Now();
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    // Eyes stay open 1500..3500 ms, then close for 100..175 ms, each span drawn at random anew.
    l->Time[0] = ClockAdd(now, RandomRange(kBlinkOpenMinMs, kBlinkOpenMaxMs));
    l->m_state = kEyesOpen;
  }
  if (l->m_state == kEyesOpen && ClockReached(now, l->Time[0])) {
    l->Time[1] = ClockAdd(now, RandomRange(kBlinkClosedMinMs, kBlinkClosedMaxMs));
    l->m_state = kEyesClosed;
  } else if (l->m_state == kEyesClosed && ClockReached(now, l->Time[1])) {
    l->Time[0] = ClockAdd(now, RandomRange(kBlinkOpenMinMs, kBlinkOpenMaxMs));
    l->m_state = kEyesOpen;
  }
  // Drawn only while closed and the person is on screen, from the body's set plus "_BLINKS", such
  // as "GAME_PEOPLE_WORKER_BLINKS", which fits the 64-byte buffer.
  if (l->m_state == kEyesClosed && person->IsShown()) {
    char name[64];
    std::snprintf(name, sizeof(name), "%s_BLINKS", person->GetImageSetName());
    s->SetImageSet(name, person->GetMood());
    ShowOpaque(s);
  } else {
    Hide(s);
  }
  return 1;
}

uint32_t PersonBubbleLogic(CZekSprite* s) {
  CZekLogic* l = s->m_pLogic;
  CPerson* person = OwnerOf(s);
  if (!l || !person || l->m_state == kLogicStateRemoval) return 1;
  const int32_t now = Now();
  if (l->m_state == 0) {
    s->m_flags |= kSpriteNoCollide;
    l->m_state = kBubbleHidden;
  }
  // Needs all three: a speech, the person on screen and the speech's start reached.
  const bool speaking = person->IsTalking() && person->IsShown() && ClockReached(now, person->GetTalkStart());
  if (l->m_state == kBubbleHidden && speaking) {
    person->MakeBubble();
    // The talk count of the speech being drawn, compared each frame to spot a replacement.
    l->Param[0] = person->GetTalkCount();
    l->Time[0] = now;
    l->Time[1] = ClockAdd(now, kBubbleFadeInMs);
    l->m_state = kBubbleFadingIn;
    PlaySoundBubbleAppear();
  } else if (l->m_state == kBubbleFadingIn || l->m_state == kBubbleShown) {
    // A different count means SayItem ran again, so the old text must fade before the new bubble
    // is drawn.
    const bool sameSpeech = person->IsTalking() && person->GetTalkCount() == l->Param[0];
    if (!sameSpeech || !person->IsShown() || ClockReached(now, person->GetTalkEnd())) {
      const bool nextFollows = person->IsTalking() && person->GetTalkCount() != l->Param[0];
      l->Time[0] = now;
      // 400 ms when another speech follows, 200 ms otherwise.
      l->Time[1] = ClockAdd(now, nextFollows ? kBubbleFadeOutBeforeNextMs : kBubbleFadeOutMs);
      l->m_state = kBubbleFadingOut;
      PlaySoundBubbleLeave();
    } else if (l->m_state == kBubbleFadingIn && ClockReached(now, l->Time[1])) {
      l->m_state = kBubbleShown;
    }
  } else if (l->m_state == kBubbleFadingOut && ClockReached(now, l->Time[1])) {
    // Back to hidden; a pending speech re-enters the fade-in branch on the next frame and gets a
    // freshly drawn bubble.
    l->m_state = kBubbleHidden;
  }

  s->m_pImageSet = nullptr;
  // Draws the person's own frame rather than an image set; it is null until the first bubble was
  // made.
  s->m_pFrameImage = person->GetBubbleFrame();
  switch (l->m_state) {
    case kBubbleFadingIn:
      // Fade-in runs the alpha value from 255 to 0, the reverse of the fade-out below.
      ShowAlpha(s, ClockInterpolate(l->Time[0], l->Time[1], 255, 0, now));
      break;
    case kBubbleShown:
      ShowOpaque(s);
      break;
    case kBubbleFadingOut:
      ShowAlpha(s, ClockInterpolate(l->Time[0], l->Time[1], 0, 255, now));
      break;
    default:
      Hide(s);
      break;
  }
  return 1;
}
