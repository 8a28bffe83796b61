// One level sign: the plate it draws (frame 99 of "GAME_SIGNS_MAYORMESSAGE", a copy of the city's plate
// with the header, the mayor's line and the kind's pictures drawn in), its buttons and its fall sound. The
// six kinds override the slots they need; CreateLevelSign makes one by kind.
//
// What callers may rely on:
// - Every drawing step whose image set or frame is missing is skipped; Setup still answers true, so a sign
//   shows with what it has.
// - Plate positions are plate coordinates; pictures are centred on them.
// - The texts go through DrawTextStyled, so tests read them with its listener.
#pragma once

#include <cstdint>

#include "game/app/TextDrawRequest.h"
#include "platform/Win32Types.h"

class CZekFrameImage;

constexpr char kSignPlateSet[] = "GAME_SIGNS_MAYORMESSAGE";
constexpr int kSignPlateFrame = 99;
// The plate frame of the end-of-campaign sign (others take the level's city number).
constexpr int kSignEndPlate = 12;
constexpr int kSignHeaderX = 335, kSignHeaderY = 55;
constexpr int kSignImageX = 335, kSignImageY = 410;
// The passed sign's Perfect badge (centred there) and the rectangle of the perfect line beside it, whose
// left is the text rectangle's left plus the indent.
constexpr int kSignPerfectX = 335, kSignPerfectY = 367;
constexpr int kSignPerfectTextIndent = 25, kSignPerfectTextTop = 300;
constexpr int kSignPerfectTextRight = 325, kSignPerfectTextBottom = 430;
constexpr int kSignTextFontSize = 850;
constexpr int kSignTextOutline = 228;
constexpr uint32_t kSignTextFlags = 2048;

class CLevelSign {
public:
  virtual ~CLevelSign() = default;

  // Runs Term; true. The rating sign also clears the city's rating and makes its stars.
  virtual bool Init();
  virtual void Term();
  virtual void Reset() {}
  virtual int GetKind() const = 0;
  virtual const char* GetPlateImageSet() const { return kSignPlateSet; }
  // Frame 99 of the plate set; null when the set does not reach it.
  virtual CZekFrameImage* GetPlate() const;
  virtual void CreateButtons() = 0;
  // Copies the city's plate (0..12) onto frame 99; false (nothing drawn) when either is missing.
  virtual bool DrawBoard();
  // The board and the header; the kinds add their texts and pictures.
  virtual bool Setup();
  virtual void DrawHeader();
  virtual void DrawImageDefault(const char* imageSet, int frame);
  // The topic's next line (its first once used up) in the text rectangle; the mayor takes its mood. False
  // when the topic is missing.
  virtual bool SayTopic(const char* topicName);
  virtual bool DrawImage(const char* imageSet, int frame, int x, int y, bool blend);
  virtual bool DrawText(const char* text, const RECT& rect, int sizeAdjustment);
  virtual bool DrawTextBox(const char* text);
  virtual RECT GetTextRect() const { return RECT{59, 118, 478, 293}; }
  virtual TextStyleRecord GetTextStyle() const;
  virtual void Redraw() { Setup(); }
  virtual void PlayFallSound();
  // A sprite button of the play screen's GUI at (x, y) following the board.
  virtual bool AddSignButton(WORD command, int x, int y, const char* imageSet, bool disabled);

  // The header frame (the kind; the passed sign of a tutorial level has its own).
  virtual int GetHeaderFrame() const { return GetKind(); }
  // The plate frame DrawBoard copies.
  virtual int GetPlateNumber() const;
};

// A new sign of the kind (null outside 1..6). The gift sign takes the gift number.
CLevelSign* CreateLevelSign(int kind, int gift);

// The casual pass text's duration of ms ("1 hour, 2 minutes and 3 seconds") into out (256 bytes).
void FormatSignDuration(char* out, DWORD ms);
