/*
 * Keeps the scene's image sets in a map from full name to owned set. Sets are made on demand by
 * FindOrMakeSet and filled from files, resources, raw data or archive directory trees. They are
 * deleted singly, by prefix or all at once. Peek forms only search the map, while Find forms also
 * run pending loads once and report a miss to the hook. The static members hold process-wide image
 * settings that Init, Term and SetTransparentColor reset or derive.
 */
#include "engine/graphics/ZekImageSetMgr.h"

#include <cstring>
#include <string>

#include "engine/core/RezDir.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekMissHook.h"
#include "engine/graphics/ZekImageDecoder.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekScene.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirPal.h"

long CZekImageSetMgr::s_transparentColour = 0;
int CZekImageSetMgr::s_allInSystemMemory = 0;
DDBLTFX CZekImageSetMgr::s_bltFx{};
CZekImageDecoder* CZekImageSetMgr::s_pCustomDecoder = nullptr;
uint32_t CZekImageSetMgr::s_customType = 0;
char CZekImageSetMgr::s_customExtension[5] = {};

CZekImageSetMgr::~CZekImageSetMgr() { DeleteAll(); }

bool CZekImageSetMgr::Init() {
  // Zeroing the whole record before setting dwSize follows the DirectDraw rule that a DDBLTFX
  // carries its own size, and it clears any effects left by earlier draws.
  s_bltFx = DDBLTFX{};
  s_bltFx.dwSize = sizeof(DDBLTFX);
  return true;
}

void CZekImageSetMgr::Term() {
  DeleteAll();
  s_allInSystemMemory = 0;
  s_transparentColour = 0;
}

bool CZekImageSetMgr::RegisterCustomDecoder(CZekImageDecoder* decoder) {
  if (!decoder) return false;
  s_pCustomDecoder = decoder;
  // Exactly four bytes of the decoder's extension are copied and byte 4 ends the string, so a
  // longer extension is cut to its first four characters.
  std::memcpy(s_customExtension, decoder->m_extension, 4);
  s_customExtension[4] = '\0';
  s_customType = decoder->m_typeCode;
  return true;
}

void CZekImageSetMgr::UnregisterCustomDecoder() {
  s_pCustomDecoder = nullptr;
  s_customType = 0;
  s_customExtension[0] = '\0';
}

CZekImageSet* CZekImageSetMgr::PeekSet(const char* name) const {
  if (!name) return nullptr;
  const auto it = m_sets.find(name);
  return it == m_sets.end() ? nullptr : it->second;
}

CZekImageSet* CZekImageSetMgr::FindSet(const char* name) const {
  CZekImageSet* set = PeekSet(name);
  // After a first miss, the map is searched again only when RunZekPendingLoads reports true; a
  // null name skips this retry but is still reported below.
  if (!set && name && RunZekPendingLoads()) set = PeekSet(name);
  if (!set) ReportZekMiss(ZekMissKind::kImageSet, name);
  return set;
}

CZekFrameImage* CZekImageSetMgr::PeekFrame(const char* setName, int frameNo) const {
  CZekImageSet* set = PeekSet(setName);
  return set ? set->GetFrame(frameNo) : nullptr;
}

CZekImageSet* CZekImageSetMgr::FindOrMakeSet(const char* name) {
  if (!name) return nullptr;
  if (CZekImageSet* set = PeekSet(name)) return set;
  auto* set = new CZekImageSet();
  // The id is the number of sets before this one is added: with three sets in the map, the new one
  // gets id 3.
  set->m_id = static_cast<int32_t>(m_sets.size());
  set->m_flags = 0;
  set->m_pScene = m_pScene;
  // A set whose name cannot be stored is deleted before it reaches the map, so the map holds only
  // sets that took their name.
  if (!set->SetName(name)) {
    delete set;
    return nullptr;
  }
  m_sets.emplace(name, set);
  return set;
}

CZekFrameImage* CZekImageSetMgr::FindFrame(const char* setName, int frameNo) const {
  CZekImageSet* set = FindSet(setName);
  if (!set) return nullptr;
  CZekFrameImage* frame = set->GetFrame(frameNo);
  // The frame miss is reported only when the set exists; a missing set was already reported by
  // FindSet.
  if (!frame) ReportZekMiss(ZekMissKind::kImageFrame, setName, frameNo);
  return frame;
}

CZekFrameImage* CZekImageSetMgr::AddBlankFrame(int width, int height, const char* setName, int frameNo,
                                               bool transparent) {
  // An unknown set name creates the set first, and it stays in the map even when adding the frame
  // fails.
  return AddBlankFrame(width, height, FindOrMakeSet(setName), frameNo, transparent);
}

CZekFrameImage* CZekImageSetMgr::AddBlankFrame(int width, int height, CZekImageSet* set, int frameNo,
                                               bool transparent) {
  return set ? set->AddBlankFrame(width, height, frameNo, transparent) : nullptr;
}

CZekFrameImage* CZekImageSetMgr::AddFrameFromData(const void* data, int loaderCode, CZekImageSet* set, int frameNo,
                                                  int size) {
  return set ? set->AddFrameFromData(data, loaderCode, frameNo, size) : nullptr;
}

CZekFrameImage* CZekImageSetMgr::AddFrameFromData(const void* data, int loaderCode, const char* setName, int frameNo,
                                                  int size) {
  return AddFrameFromData(data, loaderCode, FindOrMakeSet(setName), frameNo, size);
}

CZekFrameImage* CZekImageSetMgr::AddFrameFromRes(CRezItem* resource, CZekImageSet* set, int frameNo,
                                                 bool transparent) {
  return set ? set->AddFrameFromRes(resource, frameNo, transparent) : nullptr;
}

CZekFrameImage* CZekImageSetMgr::AddFrameFromRes(CRezItem* resource, const char* setName, int frameNo,
                                                 bool transparent) {
  return AddFrameFromRes(resource, FindOrMakeSet(setName), frameNo, transparent);
}

CZekFrameImage* CZekImageSetMgr::AddFrameFromFile(const char* fileName, CZekImageSet* set, int frameNo,
                                                  bool transparent) {
  return set ? set->AddFrameFromFile(fileName, frameNo, transparent) : nullptr;
}

CZekFrameImage* CZekImageSetMgr::AddFrameFromFile(const char* fileName, const char* setName, int frameNo,
                                                  bool transparent) {
  return AddFrameFromFile(fileName, FindOrMakeSet(setName), frameNo, transparent);
}

int CZekImageSetMgr::LoadImageSetsFromArchiveDir(CRezMgr* archive, const char* path) {
  CRezDir* directory = archive && path ? archive->GetDirFromPath(path) : nullptr;
  return directory ? LoadDirTree(directory, "", "_") : 0;
}

int CZekImageSetMgr::LoadDirTree(CRezDir* directory, const char* prefix, const char* separator) {
  if (!directory) return 0;
  const std::string base = prefix ? prefix : "";
  const char* sep = separator ? separator : "";
  int count = 0;
  for (CRezDir* sub = directory->GetFirstSubDir(); sub; sub = directory->GetNextSubDir(sub)) {
    // Names grow level by level: below prefix "hero" with separator "_", subdirectory "walk"
    // becomes set "hero_walk", while at the root (empty prefix) a subdirectory keeps its bare
    // name.
    const std::string name = base.empty() ? std::string(sub->GetName()) : base + sep + sub->GetName();
    count += LoadDirTree(sub, name.c_str(), separator);
  }
  // Subdirectories are loaded before their parent, and the directory reached with an empty prefix
  // is never loaded as a set itself.
  if (!base.empty()) {
    if (CZekImageSet* set = FindOrMakeSet(base.c_str())) {
      set->LoadFromDir(directory);
      // A set stays when it got frames or marks frames left out; otherwise the empty set just made
      // is removed again, and only kept sets add to the count.
      if (set->CountFrames() > 0 || set->FramesLeftOut())
        ++count;
      else
        DeleteSet(set);
    }
    // The progress callback runs once per named directory, whether or not its set was kept, with
    // the load item cleared first.
    if (m_pScene && m_pScene->m_pLoadProgress) {
      m_pScene->m_pLoadItem = nullptr;
      m_pScene->m_pLoadProgress(m_pScene);
    }
  }
  return count;
}

int CZekImageSetMgr::LoadSet(CRezDir* directory, const char* setName) {
  CZekImageSet* set = FindOrMakeSet(setName);
  if (!set) return 0;
  const int loaded = set->LoadFromDir(directory);
  if (set->CountFrames() == 0 && !set->FramesLeftOut()) DeleteSet(set);
  return loaded;
}

CZekFrameImage* CZekImageSetMgr::LoadFrame(const char* setName, int frameNo, CRezMgr* archive, const char* path) {
  if (!setName || !archive || !path) return nullptr;
  CZekImageSet* set = FindSet(setName);
  return set ? set->LoadFrame(frameNo, archive, path) : nullptr;
}

int CZekImageSetMgr::WalkDirTree(CRezDir* directory, const std::string& prefix, const char* separator,
                                 bool recreate) {
  const char* sep = separator ? separator : "";
  int count = 0;
  for (CRezDir* sub = directory->GetFirstSubDir(); sub; sub = directory->GetNextSubDir(sub)) {
    const std::string name = prefix.empty() ? std::string(sub->GetName()) : prefix + sep + sub->GetName();
    const int n = WalkDirTree(sub, name, separator, recreate);
    // A -1 from any subdirectory stops the walk at once and is passed up, so siblings not yet
    // visited are left untouched.
    if (n < 0) return -1;
    count += n;
  }
  if (!prefix.empty()) {
    // Only sets already in the map are restored or recreated; nothing is made or deleted, and a
    // set counts only if it holds frames afterwards.
    if (CZekImageSet* set = PeekSet(prefix.c_str())) {
      const int n = recreate ? set->RecreateFromDir(directory) : set->RestoreFromDir(directory);
      if (n < 0) return -1;
      if (set->CountFrames() > 0) ++count;
    }
  }
  return count;
}

int CZekImageSetMgr::RestoreDirTree(CRezDir* directory, const char* prefix, const char* separator) {
  if (!directory) return -1;
  return WalkDirTree(directory, prefix ? prefix : "", separator, false);
}

int CZekImageSetMgr::RecreateDirTree(CRezDir* directory, const char* prefix, const char* separator) {
  if (!IsValid() || !directory) return -1;
  return WalkDirTree(directory, prefix ? prefix : "", separator, true);
}

// The map is searched by pointer: a set keeps at most 63 characters of its name, the map the whole name.
void CZekImageSetMgr::DeleteSet(CZekImageSet* set) {
  if (!set) return;
  for (auto it = m_sets.begin(); it != m_sets.end(); ++it) {
    if (it->second == set) {
      // Only the first entry holding this pointer is erased; the set is deleted even when no entry
      // held it.
      m_sets.erase(it);
      break;
    }
  }
  delete set;
}

void CZekImageSetMgr::DeleteImageSet(const char* name) {
  if (!name) return;
  const auto it = m_sets.find(name);
  if (it == m_sets.end()) return;
  CZekImageSet* set = it->second;
  m_sets.erase(it);
  delete set;
}

void CZekImageSetMgr::DeleteAll() {
  for (auto& entry : m_sets) delete entry.second;
  m_sets.clear();
}

int CZekImageSetMgr::DeleteSetsByPrefix(const char* first, const char* second) {
  // A null part is taken as empty; when both parts are empty the key is empty and every set
  // matches.
  const std::string key = std::string(first ? first : "") + (second ? second : "");
  int count = 0;
  for (auto it = m_sets.begin(); it != m_sets.end();) {
    // The comparison is zero only when the name begins with the key: "hero_" matches "hero_walk"
    // but not "hero".
    if (it->first.compare(0, key.size(), key) == 0) {
      delete it->second;
      it = m_sets.erase(it);
      ++count;
    } else {
      ++it;
    }
  }
  return count;
}

void CZekImageSetMgr::SetTransparentColor(int red, int green, int blue) {
  DDrawMgr* mgr = m_pScene ? m_pScene->m_pDDrawMgr : nullptr;
  if (!IsValid() || !mgr) return;
  // Masking to the low byte turns 256 into 0 and -1 into 255.
  red &= 0xFF;
  green &= 0xFF;
  blue &= 0xFF;
  const ColourFormatValues& f = g_colourFormat;
  switch (mgr->GetDepth()) {
    case 24:
    case 32:
      // For example, red 255, green 0, blue 255 gives 0xFF00FF.
      s_transparentColour = (static_cast<long>(red) << 16) | (green << 8) | blue;
      break;
    case 16:
      if (f.redShift < 0 || f.greenShift < 0 || f.redLoss < 0 || f.greenLoss < 0 || f.blueLoss < 0) return;
      // With format values such as red shift 11, green shift 5 and losses 3, 2 and 3, white packs
      // to 0xF800 | 0x07E0 | 0x1F = 0xFFFF; blue is added after the 16-bit mask and is not
      // shifted.
      s_transparentColour = static_cast<long>((((green >> f.greenLoss) << f.greenShift) |
                                               ((red >> f.redLoss) << f.redShift)) & 0xFFFF) |
                            (blue >> f.blueLoss);
      break;
    case 8: {
      CDirPal* palette = mgr->GetDisplayPalette();
      if (!palette || !palette->GetEntries()) return;
      const PALETTEENTRY* e = palette->GetEntries();
      for (int i = 0; i < 256; ++i) {
        // The lowest matching index wins; when no entry matches, the colour keeps its earlier
        // value.
        if (e[i].peRed == red && e[i].peGreen == green && e[i].peBlue == blue) {
          s_transparentColour = i;
          return;
        }
      }
      break;
    }
    default:
      break;
  }
}
