/*
 * Keeps an image set's frames in a vector indexed by frame number, with null slots for gaps and
 * m_lowest/m_highest widened as frames arrive. Each Add goes through AddWith, which builds the
 * frame, lets a loader fill it and stores it only on success. Directory loads number frames from
 * the digits in resource names. The reload paths walk the same directory again to restore or
 * rebuild only the frames the set already holds, and can peek the message queue while they run.
 */
#include "engine/graphics/ZekImageSet.h"

#include <cstring>
#include <initializer_list>

#include "engine/core/RezDir.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"

namespace {

// Time of the last peek, shared by every image set, so the 500 ms spacing holds across sets.
DWORD g_lastPump = 0;

bool NameHasAny(const char* name, std::initializer_list<const char*> marks) {
  if (!name) return false;
  for (const char* mark : marks)
    if (std::strstr(name, mark)) return true;
  return false;
}

// Frames whose names carry these marks are skipped by LoadFromDir unless the scene sets
// kSceneLoadIlFrames.
bool LeftOutOfFolderLoads(const char* name) { return NameHasAny(name, {"_IL", "_il", "-IL", "-il"}); }

}  // namespace

CZekImageSet::~CZekImageSet() { CZekImageSet::Clear(); }

void CZekImageSet::Clear() {
  for (CZekFrameImage* frame : m_frames) delete frame;
  m_frames.clear();
  m_lowest = kEmptyLowest;
  m_highest = 0;
}

bool CZekImageSet::SetName(const char* name) {
  m_name.assign(name ? name : "");
  if (m_name.size() > kMaxNameLength) m_name.resize(kMaxNameLength);
  m_framesLeftOut = false;
  return true;
}

int CZekImageSet::FrameNumberFromName(const char* name) {
  if (!name) return 0;
  while (*name && (*name < '0' || *name > '9')) ++name;
  int value = 0;
  for (; *name >= '0' && *name <= '9'; ++name) {
    value = value * 10 + (*name - '0');
    // Stops as soon as the value passes kMaxFrameNo, so a long run of digits cannot overflow, and
    // AddWith refuses the number it returns.
    if (value > kMaxFrameNo) return kMaxFrameNo + 1;
  }
  return value;
}

bool CZekImageSet::IsImageType(uint32_t type) {
  for (const char* name : {"PCX", "BMP", "RID", "PID", "PNG", "JPG", "JP2", "TGA"})
    if (type == RezTypeFromString(name)) return true;
  // The custom decoder's type counts only when a decoder is registered and its type is nonzero.
  return CZekImageSetMgr::GetCustomDecoder() && type != 0 && type == CZekImageSetMgr::GetCustomDecoderType();
}

CZekFrameImage* CZekImageSet::GetFrame(int frameNo) const {
  // Example: in an empty set m_lowest is 99999 and m_highest is 0, so every number fails the range
  // test.
  if (frameNo < m_lowest || frameNo > m_highest || frameNo < 0 || static_cast<size_t>(frameNo) >= m_frames.size())
    return nullptr;
  return m_frames[static_cast<size_t>(frameNo)];
}

int CZekImageSet::CountFrames() const {
  int count = 0;
  for (int n = m_lowest; n <= m_highest; ++n)
    if (GetFrame(n)) ++count;
  return count;
}

template <typename Make>
CZekFrameImage* CZekImageSet::AddWith(int frameNo, Make make) {
  if (frameNo < 0 || frameNo > kMaxFrameNo) return nullptr;
  // A taken slot is refused before anything is allocated, so an existing frame is never replaced.
  if (static_cast<size_t>(frameNo) < m_frames.size() && m_frames[static_cast<size_t>(frameNo)]) return nullptr;
  auto* frame = new CZekFrameImage();
  frame->m_id = frameNo;
  frame->m_flags = 0;
  frame->m_pScene = m_pScene;
  // The frame is stored only after the loader succeeds, so a failure leaves the vector and the
  // range unchanged.
  if (!make(frame)) {
    delete frame;
    return nullptr;
  }
  // The vector grows to frameNo + 1 slots with null gaps; frame 500 on its own makes 501 slots.
  if (static_cast<size_t>(frameNo) >= m_frames.size()) m_frames.resize(static_cast<size_t>(frameNo) + 1, nullptr);
  m_frames[static_cast<size_t>(frameNo)] = frame;
  if (frameNo < m_lowest) m_lowest = frameNo;
  if (frameNo > m_highest) m_highest = frameNo;
  return frame;
}

CZekFrameImage* CZekImageSet::AddBlankFrame(int width, int height, int frameNo, bool transparent) {
  return AddWith(frameNo, [&](CZekFrameImage* f) { return f->CreateBlank(width, height, transparent, false); });
}

CZekFrameImage* CZekImageSet::AddFrameFromData(const void* data, int loaderCode, int frameNo, int size) {
  return AddWith(frameNo, [&](CZekFrameImage* f) { return f->CreateFromData(data, loaderCode, size, true, false); });
}

CZekFrameImage* CZekImageSet::AddFrameFromFile(const char* fileName, int frameNo, bool transparent) {
  return AddWith(frameNo, [&](CZekFrameImage* f) { return f->CreateFromFile(fileName, transparent); });
}

CZekFrameImage* CZekImageSet::AddFrameFromRes(CRezItem* resource, int frameNo, bool transparent) {
  return AddWith(frameNo, [&](CZekFrameImage* f) { return f->CreateFromRes(resource, transparent); });
}

CZekFrameImage* CZekImageSet::AddFrameFromDataEx(const void* data, int loaderCode, int size, int frameNo,
                                                 bool transparent, bool systemMemory) {
  return AddWith(frameNo, [&](CZekFrameImage* f) {
    return f->CreateFromData(data, loaderCode, size, transparent, systemMemory);
  });
}

int CZekImageSet::LoadFromDir(CRezDir* directory) {
  if (!directory) return 0;
  const uint32_t sceneFlags = m_pScene ? m_pScene->m_flags : 0;
  int count = 0;
  for (CRezType* type = directory->GetFirstType(); type; type = directory->GetNextType(type)) {
    for (CRezItem* item = type->GetFirstItem(); item; item = type->GetNextItem(item)) {
      const int number = FrameNumberFromName(item->GetName());
      // Unlike LoadFrame and the reload paths, this loop tries every resource type. The check for
      // marked names comes first and records that frames were left out.
      if (!(sceneFlags & kSceneLoadIlFrames) && LeftOutOfFolderLoads(item->GetName())) {
        m_framesLeftOut = true;
        continue;
      }
      if (!AddFrameFromRes(item, number, true)) continue;
      ++count;
      // The progress callback finds the item just loaded in m_pLoadItem.
      if ((sceneFlags & kSceneProgressPerImage) && m_pScene->m_pLoadProgress) {
        m_pScene->m_pLoadItem = item;
        m_pScene->m_pLoadProgress(m_pScene);
      }
      // With kSceneFirstImageOnly the load stops after the first frame that loads.
      if (sceneFlags & kSceneFirstImageOnly) return count;
    }
  }
  return count;
}

CZekFrameImage* CZekImageSet::LoadFrame(int frameNo, CRezMgr* archive, const char* path) {
  // A frame already present is returned without touching the archive.
  if (CZekFrameImage* frame = GetFrame(frameNo)) return frame;
  if (!archive || !path) return nullptr;
  CRezDir* directory = archive->GetDirFromPath(path);
  if (!directory) return nullptr;
  for (CRezType* type = directory->GetFirstType(); type; type = directory->GetNextType(type)) {
    if (!IsImageType(type->GetCode())) continue;
    for (CRezItem* item = type->GetFirstItem(); item; item = type->GetNextItem(item)) {
      if (FrameNumberFromName(item->GetName()) != frameNo) continue;
      // Only the first item whose number matches is tried; if it fails to load, null comes back
      // without trying any other item.
      const bool transparent = !NameHasAny(item->GetName(), {"-nt", "_nt"});
      return AddFrameFromRes(item, frameNo, transparent);
    }
  }
  return nullptr;
}

bool CZekImageSet::RestoreFrame(CRezItem* resource, int frameNo, bool transparent) {
  CZekFrameImage* frame = GetFrame(frameNo);
  return frame && frame->RestoreFromRes(resource, transparent);
}

bool CZekImageSet::RecreateFrame(CRezItem* resource, int frameNo, bool transparent) {
  CZekFrameImage* frame = GetFrame(frameNo);
  if (!frame) return false;
  // Mended fault: the frame was always loaded again, wiping what the game had drawn on it (the composed
  // map, the texts of plates and tabs), which nothing draws again. A surface the manager carried into the
  // new mode with its pixels is kept; a packed image is made for the old depth and is made again.
  if (frame->HasWholeSurface() && !frame->m_pPacked) return true;
  // Released first: a surface that the manager deleted with its old device is only forgotten there.
  return frame->RecreateFromRes(resource, transparent);
}

int CZekImageSet::ReloadFromDir(CRezDir* directory, bool recreate) {
  if (!directory) return -1;
  // Counted before the walk, so a directory that lacks any frame the set holds makes the whole
  // reload report -1.
  const int existing = CountFrames();
  const bool pump = m_pScene && (m_pScene->m_flags & kScenePumpWhileReloading);
  int handled = 0;
  for (CRezType* type = directory->GetFirstType(); type; type = directory->GetNextType(type)) {
    if (!IsImageType(type->GetCode())) continue;
    for (CRezItem* item = type->GetFirstItem(); item; item = type->GetNextItem(item)) {
      const int number = FrameNumberFromName(item->GetName());
      // Items whose numbers the set does not hold are skipped rather than added.
      if (!GetFrame(number)) continue;
      const bool ok = recreate ? RecreateFrame(item, number, true) : RestoreFrame(item, number, true);
      if (!ok) return -1;
      ++handled;
      if (pump) PumpMessages();
    }
  }
  return handled < existing ? -1 : handled;
}

int CZekImageSet::RestoreFromDir(CRezDir* directory) { return ReloadFromDir(directory, false); }

int CZekImageSet::RecreateFromDir(CRezDir* directory) { return ReloadFromDir(directory, true); }

bool CZekImageSet::PumpMessages() {
  if (!m_pScene) return false;
  const DWORD now = timeGetTime();
  DWORD elapsed = now - g_lastPump;
  // After the cap, any gap of 500 ms or more counts as due, however large the difference is.
  if (elapsed > 1000) elapsed = 1000;
  if (elapsed < 500) return false;
  g_lastPump = now;
  MSG msg;
  // PM_NOREMOVE leaves any message in the queue, and msg is not read afterwards.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  return true;
}
