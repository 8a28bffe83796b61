// Number displays drawn with digit images: a hidden parent sprite with a row of up to 18 child sprites,
// one per character, each showing its character's frame of the display's image set. Three variants share
// the layout: CSpriteNum (32-bit value), CSpriteNum64 (64-bit value) and CSpriteTimeNum (milliseconds as
// a clock). The parent logic lays the row out again every frame, so SetValue shows on the next frame.
//
// What callers may rely on:
// - A character whose frame the set lacks takes no width and shows nothing.
// - The parent stays hidden; its draw slots draw the children (clip rectangle and alpha passed on).
// - The logics are registered with the scene's registry whenever it lacks them (a new scene starts empty).
#pragma once

#include <cstdint>

#include "engine/graphics/ZekParentSprite.h"

class CZekImageSet;
class CZekScene;
class CZekSpriteList;

// Layout flags.
enum : uint32_t {
  kNumRightAligned = 0x02,  // the last character's centre on x
  kNumHideAll = 0x04,
  kNumCentred = 0x08,    // the middle of the row on x
  kNumZeroFill = 0x10,   // leading zeros to the width
  kNumSeparators = 0x20, // "," every three digits (32- and 64-bit variants)
  kNumSuffixS = 0x40,
  kNumPrefixP = 0x80,
};

// Colour variants: the characters come from the set named with "_POS" or "_NEG" appended, or from the
// plain set when that one is not loaded.
enum : int {
  kNumColorPlain = 0,
  kNumColorPositive = 14,
  kNumColorNegative = 15,
};

class CSpriteNum : public CZekParentSprite {
 public:
  static constexpr int kMaxDigits = 18;
  static constexpr int32_t kDigitSpriteId = 89654;
  // Character frames beyond the digits 0..9.
  static constexpr int kFrameS = 10;
  static constexpr int kFrameSeparator = 11;
  static constexpr int kFrameP = 12;
  static constexpr int kFrameMinus = 13;
  static constexpr int kFrameColon = 14;
  static constexpr int kTextSize = 64;

  CSpriteNum(CZekScene* scene, int32_t id);

  // Binds the animation player, then the plain sprite init.
  bool Init(int32_t x, int32_t y, int32_t z, CZekLogic* prototype) override;
  // Stores the value and layout, registers the logics when missing, shows the set's first frame on the
  // hidden parent and makes the 18 children. False when the set or a logic is missing or a child cannot
  // be made.
  bool InitNum(int64_t value, const char* setName, int32_t x, int32_t y, int32_t z, int32_t width,
               int32_t spacing, uint32_t flags);

  void SetValue(int32_t value) { m_nValue = value; }
  int64_t GetValue() const { return m_nValue; }
  // On: every child blends with the alpha (0 opaque .. 255 invisible); off: no blending.
  void SetAlpha(bool on, uint8_t alpha);
  void SetColorVariant(int variant);
  int GetColorVariant() const { return m_nColorVariant; }
  // Iteration over the children; null at the end.
  CZekSprite* GetFirstDigit();
  CZekSprite* GetNextDigit();
  // Value 0, width 0, spacing 0, flags 0, the default character frames.
  void Reset();

  // The text of the value with prefix and suffix (before spaces become "0").
  void GetText(char* out, int size) const;
  // Places, frames and shows the children for the current value. Run by the parent logic every frame.
  void LayoutDigits();

  int32_t m_nWidth = 0;
  int32_t m_nSpacing = 0;
  uint32_t m_nFlags = 0;
  // Frames of S, ",", P, "-" and ":".
  int m_nFrameS = kFrameS;
  int m_nFrameSeparator = kFrameSeparator;
  int m_nFrameP = kFrameP;
  int m_nFrameMinus = kFrameMinus;
  int m_nFrameColon = kFrameColon;

 protected:
  // The bare value as text.
  virtual void FormatValue(char* out, int size) const;
  // The value shown is 0 (its zeros are not leading zeros).
  virtual bool ShowsZero() const { return m_nValue == 0; }
  virtual const char* ParentLogicName() const { return "SpriteNumParentLogic"; }
  virtual const char* DigitLogicName() const { return "SpriteNumDigitLogic"; }

  int64_t m_nValue = 0;

 private:
  // The set the characters come from.
  CZekImageSet* DigitSet() const;
  // The frame of a character, -1 for none.
  int FrameOf(char c) const;
  int CharWidth(CZekImageSet* set, char c) const;
  void RegisterLogics();

  char m_szSetName[kTextSize] = "";
  int m_nColorVariant = kNumColorPlain;
  size_t m_nIterator = 0;
};

class CSpriteNum64 : public CSpriteNum {
 public:
  using CSpriteNum::CSpriteNum;
  void SetValue(int64_t value) { m_nValue = value; }

 protected:
  void FormatValue(char* out, int size) const override;
  const char* ParentLogicName() const override { return "SpriteNum64ParentLogic"; }
  const char* DigitLogicName() const override { return "SpriteNum64DigitLogic"; }
};

class CSpriteTimeNum : public CSpriteNum {
 public:
  using CSpriteNum::CSpriteNum;

 protected:
  // A negative time shows as 0.
  void FormatValue(char* out, int size) const override;
  bool ShowsZero() const override { return m_nValue <= 0; }
  const char* ParentLogicName() const override { return "SpriteTimeNumParentLogic"; }
  const char* DigitLogicName() const override { return "SpriteTimeNumDigitLogic"; }
};

// Allocates the display, runs InitNum and adds it to the owner list (the scene's sprite list when null);
// null on failure. The scene is the main scene when null.
CSpriteNum* CreateSpriteNum(int32_t id, int32_t value, const char* setName, int32_t x, int32_t y, int32_t z,
                            int32_t width, int32_t spacing, uint32_t flags, CZekScene* scene = nullptr,
                            CZekSpriteList* owner = nullptr);
CSpriteNum64* CreateSpriteNum64(int32_t id, int64_t value, const char* setName, int32_t x, int32_t y, int32_t z,
                                int32_t width, int32_t spacing, uint32_t flags, CZekScene* scene = nullptr,
                                CZekSpriteList* owner = nullptr);
CSpriteTimeNum* CreateSpriteTimeNum(int32_t id, int32_t ms, const char* setName, int32_t x, int32_t y, int32_t z,
                                    int32_t width, int32_t spacing, uint32_t flags, CZekScene* scene = nullptr,
                                    CZekSpriteList* owner = nullptr);
