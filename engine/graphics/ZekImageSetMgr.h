// The scene's image-set manager: named image sets loaded from archive directories, reloaded or recreated
// after a lost surface or a mode change, deleted by name, pointer or prefix; and the process-wide image
// settings (transparent colour value, all-in-system-memory switch, mirror blit effects, custom decoder).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/graphics/ZekElement.h"
#include "platform/DDraw.h"

class CRezDir;
class CRezItem;
class CRezMgr;
class CZekFrameImage;
class CZekImageDecoder;
class CZekImageSet;

class CZekImageSetMgr : public CZekElement {
 public:
  CZekImageSetMgr() = default;
  ~CZekImageSetMgr() override;

  const char* GetRuntimeClass() const override { return "CZekImageSetMgr"; }
  // Prepares the mirror blit-effects record.
  bool Init() override;
  // Deletes every set; the transparent colour value and the all-in-system-memory switch go back to 0.
  void Term() override;
  int GetType() const override { return kZekElementImageSetMgr; }

  // By-name forms find or make the set; null when the set cannot be made or the frame fails.
  virtual CZekFrameImage* AddBlankFrame(int width, int height, const char* setName, int frameNo, bool transparent);
  virtual CZekFrameImage* AddBlankFrame(int width, int height, CZekImageSet* set, int frameNo, bool transparent);
  virtual CZekFrameImage* AddFrameFromData(const void* data, int loaderCode, CZekImageSet* set, int frameNo, int size);
  virtual CZekFrameImage* AddFrameFromData(const void* data, int loaderCode, const char* setName, int frameNo, int size);
  virtual CZekFrameImage* AddFrameFromRes(CRezItem* resource, CZekImageSet* set, int frameNo, bool transparent);
  virtual CZekFrameImage* AddFrameFromRes(CRezItem* resource, const char* setName, int frameNo, bool transparent);
  virtual CZekFrameImage* AddFrameFromFile(const char* fileName, CZekImageSet* set, int frameNo, bool transparent);
  virtual CZekFrameImage* AddFrameFromFile(const char* fileName, const char* setName, int frameNo, bool transparent);
  // Every set below the directory at `path` (empty prefix, separator "_"); 0 when it is missing.
  virtual int LoadImageSetsFromArchiveDir(CRezMgr* archive, const char* path);
  // Sets loaded below `directory`, named prefix + separator + subdirectory name.
  virtual int LoadDirTree(CRezDir* directory, const char* prefix, const char* separator);
  // Frames loaded into the named set; a set left empty (and not marked as holding left-out frames) goes.
  virtual int LoadSet(CRezDir* directory, const char* setName);
  // One frame on demand from the directory at `path`; the set must exist.
  virtual CZekFrameImage* LoadFrame(const char* setName, int frameNo, CRezMgr* archive, const char* path);
  // Counts of sets handled, or -1 on the first failure.
  virtual int RestoreDirTree(CRezDir* directory, const char* prefix, const char* separator);
  virtual int RecreateDirTree(CRezDir* directory, const char* prefix, const char* separator);
  virtual void DeleteSet(CZekImageSet* set);
  virtual void DeleteImageSet(const char* name);
  virtual void DeleteAll();

  // Deletes every set whose name begins with first + second (case-sensitive); the number deleted.
  int DeleteSetsByPrefix(const char* first, const char* second);
  // The transparent colour value for the display's depth: 24 and 32 bits 0xRRGGBB, 16 bits packed with
  // the colour-format values, 8 bits the first display-palette entry equal to the colour. Unchanged when
  // the manager is not valid, the depth is 0 or another, or an 8-bit display has no such entry.
  void SetTransparentColor(int red, int green, int blue);
  // A set or frame that is not there is reported to the miss hook (engine/core/ZekMissHook.h).
  CZekFrameImage* FindFrame(const char* setName, int frameNo) const;
  CZekImageSet* FindSet(const char* name) const;
  // The same without a report: for code that asks whether to load something first.
  CZekFrameImage* PeekFrame(const char* setName, int frameNo) const;
  CZekImageSet* PeekSet(const char* name) const;
  int CountSets() const { return static_cast<int>(m_sets.size()); }

  // One custom decoder for the process; a later registration replaces the earlier. False for null.
  static bool RegisterCustomDecoder(CZekImageDecoder* decoder);
  static void UnregisterCustomDecoder();
  static CZekImageDecoder* GetCustomDecoder() { return s_pCustomDecoder; }
  static uint32_t GetCustomDecoderType() { return s_customType; }
  // The registered extension (such as ".ZIM"), or null.
  static const char* GetCustomDecoderExtension() { return s_pCustomDecoder ? s_customExtension : nullptr; }

  static long s_transparentColour;
  static int s_allInSystemMemory;
  // Mirrored frame draws set the effects field.
  static DDBLTFX s_bltFx;

 private:
  CZekImageSet* FindOrMakeSet(const char* name);
  int WalkDirTree(CRezDir* directory, const std::string& prefix, const char* separator, bool recreate);

  std::map<std::string, CZekImageSet*> m_sets;

  static CZekImageDecoder* s_pCustomDecoder;
  static uint32_t s_customType;
  static char s_customExtension[5];
};
