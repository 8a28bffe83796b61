// A scene with its sprite list, logic registry, ANI manager and image-sprite container on a windowless
// display device, driven by the platform's fake tick clock (started near the 32-bit wrap); and ANI
// resources built from records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/RezDir.h"
#include "engine/core/RezType.h"
#include "engine/graphics/SceneFixture.h"
#include "engine/graphics/ZekAniMgr.h"
#include "engine/graphics/ZekImageSpriteList.h"
#include "engine/graphics/ZekLogicMgr.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "platform/Win32Time.h"

struct AniRecord {
  uint16_t flags = 0;
  int16_t command = 0;
  uint16_t condition = 0;
  int16_t moveMode = 0;
  int16_t frameArg = 0;
  int16_t duration = 0;
  int16_t result = 0;
  int16_t x = 0;
  int16_t y = 0;
  std::string sounds;  // written with a terminating zero when flag 2 is set
};

inline fixtures::Bytes BuildAni(const std::vector<AniRecord>& records, const std::string& name = "TEST",
                                uint32_t flags = 0) {
  fixtures::Bytes b(32, 0);
  size_t whole = 32 + name.size();  // reserved before it grows, so GCC sees the copies land inside it
  for (const AniRecord& r : records) whole += 20 + (r.flags & 2 ? r.sounds.size() + 1 : 0);
  b.reserve(whole);
  fixtures::Put32(b, 8, flags);
  fixtures::Put32(b, 12, static_cast<uint32_t>(records.size()));
  fixtures::Put32(b, 16, static_cast<uint32_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  for (const AniRecord& r : records) {
    const size_t at = b.size();
    b.resize(at + 20, 0);
    const int16_t values[10] = {static_cast<int16_t>(r.flags), r.command, static_cast<int16_t>(r.condition),
                                r.moveMode, r.frameArg, r.duration, r.result, r.x, r.y, 0};
    for (int i = 0; i < 10; ++i) fixtures::Put16(b, at + 2 * i, static_cast<uint16_t>(values[i]));
    if (r.flags & 2) {
      b.insert(b.end(), r.sounds.begin(), r.sounds.end());
      b.push_back(0);
    }
  }
  return b;
}

struct SpriteFixture : SceneFixture {
  static constexpr DWORD kClockStart = 0xFFFFFF00u;

  CZekLogicMgr logics;
  CZekSpriteList list;
  CZekAniMgr anis;
  CZekImageSpriteList stamps;

  void SetUp() override {
    SceneFixture::SetUp();
    for (CZekElement* e : {static_cast<CZekElement*>(&logics), static_cast<CZekElement*>(&list),
                           static_cast<CZekElement*>(&anis), static_cast<CZekElement*>(&stamps)}) {
      e->m_id = 0;
      e->m_pScene = &scene;
    }
    scene.m_pLogicMgr = &logics;
    scene.m_pSpriteList = &list;
    scene.m_pAniMgr = &anis;
    scene.m_pImageSpriteList = &stamps;
    scene.m_initialised = true;
    CZekSpriteList::ResetFrameClock();
    PlatformSetFakeTickClock(true, kClockStart, 0);
  }
  void TearDown() override {
    list.Term();
    stamps.Term();
    anis.Term();
    logics.Term();
    PlatformSetFakeTickClock(false);
    CZekSpriteList::ResetFrameClock();
    SceneFixture::TearDown();
  }
  // One clock-advancing update after `ms` milliseconds.
  void UpdateAfter(DWORD ms) {
    PlatformAdvanceFakeTicks(ms);
    list.Update(true);
  }
  // A set of blank frames with the given numbers.
  CZekImageSet* MakeSet(const char* name, std::initializer_list<int> numbers, int w = 4, int h = 4) {
    for (int n : numbers) EXPECT_NE(sets.AddBlankFrame(w, h, name, n, false), nullptr);
    return sets.FindSet(name);
  }
  // Files an ANI resource under `name` through a folder archive.
  CZekAniItem* AddAni(const char* name, const fixtures::Bytes& bytes) {
    const std::string file = std::string("ANIONE/") + name + ".ANI";
    Write(file, bytes);
    CRezMgr rez;
    if (!rez.Open(root.string().c_str())) return nullptr;
    CRezDir* dir = rez.GetDirFromPath("ANIONE");
    CZekAniItem* item = nullptr;
    if (dir) {
      CRezItem* res = dir->FindItem(name, RezTypeFromString("ANI"));
      item = anis.Create(name, res);
    }
    std::filesystem::remove_all(root / "ANIONE");
    return item;
  }
  std::vector<CZekSprite*> ListOrder() {
    std::vector<CZekSprite*> out;
    for (CZekSprite* s = list.GetHead(); s; s = CZekSpriteList::GetNext(s)) out.push_back(s);
    return out;
  }
};
