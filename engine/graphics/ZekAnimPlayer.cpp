/*
 * Runs one animation on one sprite. SetAnimation, Restart and Jump place the player on a frame
 * record. Each Update counts down the current wait, then applies the record's frame command, move
 * and sound to the bound sprite, sets the next wait from the record's duration and the speed, and
 * picks the next record by the advance condition. Until a sprite is bound and an animation set,
 * Update returns 0xFFFFFFFF and changes nothing. Results come from the records' result fields and
 * are kept as a current and a previous value. Snapshot saves these fields and finds the animation
 * again by name on load.
 */
#include "engine/graphics/ZekAnimPlayer.h"

#include "engine/graphics/ZekAniItem.h"
#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSnapshotStream.h"
#include "engine/graphics/ZekSprite.h"
#include "libs/DSndMgr/SoundBank.h"
#include "platform/Win32Time.h"

namespace {

// File-scope state shared by every player. It is seeded on first use unless SeedRandom ran before.
uint32_t g_randomState = 0;
bool g_randomSeeded = false;

}  // namespace

void CZekAnimPlayer::SeedRandom(uint32_t seed) {
  g_randomState = seed;
  g_randomSeeded = true;
}

uint32_t CZekAnimPlayer::NextRandom() {
  if (!g_randomSeeded) SeedRandom(timeGetTime());
  g_randomState = g_randomState * 214013u + 2531011u;
  // Keeps 15 bits of the state, so the value is in 0..32767.
  return (g_randomState >> 16) & 0x7FFF;
}

void CZekAnimPlayer::Bind(CZekSprite* sprite) {
  m_pSprite = sprite;
  m_pScene = sprite ? sprite->m_pScene : nullptr;
  m_pAnimation = nullptr;
  m_pFrame = nullptr;
  m_speed = 1.0f;
  m_stopped = 1;
  // The once flag is copied from the scene when the player is bound, so changing the scene flag
  // later does not affect this player.
  m_once = m_pScene && (m_pScene->m_flags & kSceneAniOnce) ? 1 : 0;
}

bool CZekAnimPlayer::SetAnimation(CZekAniItem* item) {
  if (!item || item->m_frames.empty()) return false;
  m_pAnimation = item;
  m_record = 0;
  m_wait = 0;
  m_stopped = 0;
  m_pFrame = &item->m_frames[0];
  // The 16-bit result is sign-extended: a record result of -1 becomes 0xFFFFFFFF.
  m_result = m_previousResult = static_cast<uint32_t>(int32_t{m_pFrame->result});
  m_speed = item->m_speed;
  return true;
}

void CZekAnimPlayer::Restart(bool clearWait) {
  if (!m_pAnimation || m_pAnimation->m_frames.empty()) return;
  m_record = 0;
  m_stopped = 0;
  m_pFrame = &m_pAnimation->m_frames[0];
  m_result = m_previousResult = static_cast<uint32_t>(int32_t{m_pFrame->result});
  // Unlike SetAnimation, this sets the speed to 1.0 and not to the item's own speed.
  m_speed = 1.0f;
  if (clearWait) m_wait = 0;
}

void CZekAnimPlayer::Jump(int record) {
  if (!m_pAnimation || m_pAnimation->m_frames.empty()) return;
  GoTo(record);
  m_stopped = 0;
  m_wait = 0;
}

void CZekAnimPlayer::GoTo(int record) {
  // An out-of-range record falls back to 0: record 5 in a three-frame animation becomes record 0.
  if (record < 0 || record >= static_cast<int>(m_pAnimation->m_frames.size())) record = 0;
  m_record = record;
  m_pFrame = &m_pAnimation->m_frames[static_cast<size_t>(record)];
  // The result of the record being left becomes the previous one.
  m_previousResult = m_result;
  m_result = static_cast<uint32_t>(int32_t{m_pFrame->result});
}

void CZekAnimPlayer::ApplyCommand(const CZekAniFrame& frame) {
  CZekSprite* s = m_pSprite;
  switch (frame.command) {
    case 1: s->StepFrame(); break;
    case 2: s->StepBack(); break;
    case 3:
      // Setting a frame needs an image set, so it is skipped without one.
      if (s->m_pImageSet) s->SetFrame(frame.frameArg);
      break;
    case 4: s->SetFirstFrame(); break;
    case 5: s->SetLastFrame(); break;
    case 6: s->StepForward(frame.frameArg); break;
    case 7: s->StepBackBy(frame.frameArg); break;
    default: break;
  }
}

void CZekAnimPlayer::ApplyMove(const CZekAniFrame& frame) {
  CZekSprite* s = m_pSprite;
  switch (frame.moveMode) {
    case 1:
      s->m_drawOffsetX = frame.x;
      s->m_drawOffsetY = frame.y;
      break;
    case 2:
      // A sprite mirrored on x moves the other way: with x = 3 it moves 3 to the left.
      s->m_x += (s->m_drawFlags & kDrawMirrorX) ? -frame.x : frame.x;
      s->m_y += frame.y;
      break;
    case 3:
      s->m_x = frame.x;
      s->m_y = frame.y;
      break;
    default: break;
  }
}

void CZekAnimPlayer::PlaySound(const CZekAniFrame& frame) {
  if (frame.sounds.empty()) return;
  const CZekSprite* s = m_pSprite;
  // Draw sets the marker to -1 on entry and to 0 after a successful blit, so this means the last
  // draw succeeded.
  const bool drawn = s->m_drawnMarker != -1;
  // With the sprite flag set, a sound plays only when the sprite was drawn. Otherwise only frames
  // with flag 8 need the sprite to have been drawn.
  const bool plays = (s->m_flags & kSpriteSoundWhenDrawn)
                         ? drawn
                         : !((frame.flags & kAniFrameSoundWhenDrawn) && !drawn);
  if (!plays) return;
  // Exactly one of the frame's sounds is picked, spread evenly over them by the shared generator.
  CSoundBankItem* item = frame.sounds[NextRandom() % frame.sounds.size()];
  if (!item) return;
  if (frame.flags & kAniFramePanned)
    item->PlayAt(s->m_x);
  else
    item->Play();
}

bool CZekAnimPlayer::ConditionMet(const CZekAniFrame& frame) const {
  const CZekSprite* s = m_pSprite;
  const CZekImageSet* set = s->m_pImageSet;
  const int index = s->m_frameIndex;
  switch (frame.condition) {
    // Condition 1 compares the frame index with the record's frame argument. Conditions 2 to 5
    // need an image set.
    case 1: return index == frame.frameArg;
    case 2: return set && index == set->GetLowest();
    case 3: return set && index == set->GetHighest();
    case 4: return set && index == set->GetLowest() + 1;
    case 5: return set && index == set->GetHighest() - 1;
    default: return false;
  }
}

uint32_t CZekAnimPlayer::Update(uint32_t elapsed) {
  if (!m_pAnimation || !m_pFrame || !m_pSprite) return 0xFFFFFFFFu;
  // In update mode the wait goes down by one per call. In millisecond mode it goes down by
  // elapsed, and once elapsed reaches the wait the record is applied in the same call: wait 30
  // with elapsed 20 leaves 10, and the next call with elapsed 20 goes on.
  if (m_wait != 0) {
    if (!m_waitInMs) {
      --m_wait;
      return m_previousResult;
    }
    if (elapsed < m_wait) {
      m_wait -= elapsed;
      return m_previousResult;
    }
    m_wait = 0;
  }
  m_previousResult = m_result;
  // A stopped player returns its current result and applies nothing.
  if (m_stopped) return m_result;

  const CZekAniFrame& frame = *m_pFrame;
  ApplyCommand(frame);
  // The offset is reset before the move, so only move mode 1 leaves a non-zero draw offset.
  m_pSprite->m_drawOffsetX = 0;
  m_pSprite->m_drawOffsetY = 0;
  ApplyMove(frame);
  PlaySound(frame);

  m_wait = static_cast<uint32_t>(static_cast<int32_t>(frame.duration));
  // A negative duration is taken as no wait.
  if (frame.duration < 0) m_wait = 0;
  m_waitInMs = (frame.flags & kAniFrameCountsUpdates) ? 0 : 1;
  // Scaling truncates: duration 100 at speed 0.5 waits 50, and duration 1 at speed 0.5 waits 0.
  if (m_speed != 1.0f) m_wait = static_cast<uint32_t>(static_cast<float>(m_wait) * m_speed);

  const int next = m_record + 1;
  // Conditions 1 to 5 go on only when the frame index matches. Otherwise the same record is
  // applied again after its wait.
  switch (frame.condition) {
    case kAniNext: GoTo(next); break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      if (ConditionMet(frame)) GoTo(next);
      break;
    // Loops back to record 1. In a one-record animation GoTo turns that into record 0.
    case kAniLoopFromSecond: GoTo(1); break;
    // Restart(false) keeps the wait that was just set.
    case kAniRestart: Restart(false); break;
    case kAniStop: m_stopped = 1; break;
    default: break;  // 6 and 10 or more: this record again after its wait
  }

  uint32_t out;
  // In once mode the returned field is zeroed, so a later call that would return it again gets 0
  // unless a GoTo sets a new result.
  if (m_once) {
    if (m_wait == 0) {
      out = m_result;
      m_result = 0;
    } else {
      out = m_previousResult;
      m_previousResult = 0;
    }
  } else {
    // A zero wait means the next record runs on the next call, so its result is reported now.
    out = m_wait == 0 ? m_result : m_previousResult;
  }
  return out;
}

bool CZekAnimPlayer::Snapshot(CZekSnapshotStream* s, int mode) {
  if (!s) return false;
  CZekAniMgr* anis = m_pScene ? m_pScene->m_pAniMgr : nullptr;
  // Mode 4 writes seven 32-bit fields in a fixed order, then the speed's raw bytes, then the
  // animation's name in a field of kNameField bytes.
  if (mode == 4) {
    for (uint32_t v : {static_cast<uint32_t>(m_record), m_wait, m_waitInMs, m_stopped, m_once, m_result, m_previousResult})
      s->Write32(v);
    s->Write(&m_speed, sizeof(m_speed));
    s->WriteText(m_pAnimation && anis ? anis->GetName(m_pAnimation) : "", kNameField);
    return true;
  }
  // Any mode other than 4 or 7 does nothing and reports success.
  if (mode != 7) return true;
  // Reads back in the order mode 4 wrote.
  uint32_t v[7];
  for (uint32_t& x : v)
    if (!s->Read32(&x)) return false;
  float speed = 1.0f;
  char name[kNameField];
  if (!s->Read(&speed, sizeof(speed)) || !s->ReadText(name, kNameField)) return false;
  // If the name is empty or not found, the player stays as it was and the load still reports
  // success.
  CZekAniItem* item = name[0] && anis ? anis->Find(name) : nullptr;
  if (item && SetAnimation(item)) {
    // Jump runs first because it sets the wait, stopped flag and results, and the saved values
    // then overwrite them.
    Jump(static_cast<int>(v[0]));
    m_wait = v[1];
    m_waitInMs = v[2];
    m_stopped = v[3];
    m_once = v[4];
    m_result = v[5];
    m_previousResult = v[6];
    m_speed = speed;
  }
  return true;
}
