// A named image set: a sparse array of frame images addressed by frame number (0 to 99998), with the
// lowest and highest number in use (99999 and 0 while empty). The set owns its frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/ZekElement.h"

class CRezDir;
class CRezItem;
class CRezMgr;
class CZekFrameImage;

class CZekImageSet : public CZekElement {
 public:
  static constexpr int kMaxFrameNo = 99998;
  static constexpr int kEmptyLowest = 99999;
  static constexpr size_t kMaxNameLength = 63;

  CZekImageSet() = default;
  ~CZekImageSet() override;

  const char* GetRuntimeClass() const override { return "CZekImageSet"; }
  bool Init() override { return true; }
  virtual void Clear();
  int GetType() const override { return kZekElementImageSet; }
  // Keeps at most 63 characters and clears the frames-left-out mark.
  virtual bool SetName(const char* name);
  // Loads every image resource of the directory as a transparent frame numbered by its name; frames
  // marked "_IL"/"-IL" (either case) are left out unless the scene asks for them. The count loaded.
  virtual int LoadFromDir(CRezDir* directory);
  // Each Add fails (null, nothing changes) when the number is taken or out of range, or the frame fails.
  virtual CZekFrameImage* AddBlankFrame(int width, int height, int frameNo, bool transparent);
  virtual CZekFrameImage* AddFrameFromData(const void* data, int loaderCode, int frameNo, int size);
  virtual CZekFrameImage* AddFrameFromFile(const char* fileName, int frameNo, bool transparent);
  virtual CZekFrameImage* AddFrameFromRes(CRezItem* resource, int frameNo, bool transparent);
  virtual CZekFrameImage* AddFrameFromDataEx(const void* data, int loaderCode, int size, int frameNo,
                                             bool transparent, bool systemMemory);
  // The frame, loaded on demand from the directory at `path` when missing ("-nt"/"_nt": no colour key).
  virtual CZekFrameImage* LoadFrame(int frameNo, CRezMgr* archive, const char* path);
  // Counts of frames handled, or -1 on the first failure or when fewer than the set holds were handled.
  virtual int RestoreFromDir(CRezDir* directory);
  virtual bool RestoreFrame(CRezItem* resource, int frameNo, bool transparent);
  virtual int RecreateFromDir(CRezDir* directory);
  virtual bool RecreateFrame(CRezItem* resource, int frameNo, bool transparent);

  // Null outside the used range and for gaps.
  CZekFrameImage* GetFrame(int frameNo) const;
  int CountFrames() const;
  // Peeks the scene window's queue when 500 ms or more passed since the last peek; true when it did.
  bool PumpMessages();
  static bool IsImageType(uint32_t type);
  // The first run of digits in a resource name (0 without digits); numbers too large come back above
  // kMaxFrameNo.
  static int FrameNumberFromName(const char* name);

  const char* GetName() const { return m_name.c_str(); }
  int GetLowest() const { return m_lowest; }
  int GetHighest() const { return m_highest; }
  bool FramesLeftOut() const { return m_framesLeftOut; }

 private:
  template <typename Make>
  CZekFrameImage* AddWith(int frameNo, Make make);
  int ReloadFromDir(CRezDir* directory, bool recreate);

  std::vector<CZekFrameImage*> m_frames;
  std::string m_name;
  int m_lowest = kEmptyLowest;
  int m_highest = 0;
  bool m_framesLeftOut = false;
};
