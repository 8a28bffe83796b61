/*
 * Builds the signs shown at a level's start and end: CreateLevelSign maps a kind to one of six
 * CLevelSign subclasses, each adding its own buttons and drawing its own picture and text. Every
 * drawing step paints onto one plate frame, found through GetPlateImageSet and kSignPlateFrame, so
 * the results pile up in call order. Each Setup override first runs the base Setup, which draws
 * the city board and the header, so later images and text land on top of them. Talk topics advance
 * one line per sign and set the mayor's mood.
 */
#include "game/playui/LevelSign.h"

#include <cstdio>
#include <cstring>

#include "engine/core/ValueRange.h"
#include "engine/graphics/ZekFrameImage.h"
#include "engine/graphics/ZekGuiCtrl.h"
#include "engine/graphics/ZekGuiMgr.h"
#include "engine/graphics/ZekGuiSpriteButton.h"
#include "engine/graphics/ZekImageSet.h"
#include "engine/graphics/ZekImageSetMgr.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZekSprite.h"
#include "engine/graphics/ZekSpriteList.h"
#include "game/app/DrawRoutines.h"
#include "game/app/GameFormat.h"
#include "game/app/GameFrame.h"
#include "game/app/LocText.h"
#include "game/app/SoundCues.h"
#include "game/app/SpriteRoutines.h"
#include "game/app/User.h"
#include "game/play/Goal.h"
#include "game/play/GoalMgr.h"
#include "game/play/LevelMgr.h"
#include "game/play/Person.h"
#include "game/play/PlayState.h"
#include "game/play/PlayStateFlags.h"
#include "game/playui/LevelSignMgr.h"
#include "game/playui/TalkMgr.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirSurf.h"

namespace {

// Flags passed to every sign button's InitWithLogic.
constexpr uint32_t kSignButtonFlags = 0x280;
constexpr uint32_t kDisabledFlags = kGuiDirty | kGuiDisabled;
constexpr int kTextRed = 72, kTextGreen = 130, kTextBlue = 72;
constexpr int kTutorialPassedHeader = 11;
constexpr int kGiftTextY = 350;
constexpr int kGoalsWinnerFrame = 50;
constexpr int kGoalsBonusFrame = 51;
constexpr int kDeveloperTextTop = 430, kDeveloperTextBottom = 445, kDeveloperTextAdjust = -100;
// Button x positions: left, middle and two right ones; the failed sign's passport button uses the
// right position of 702, while other signs use 712.
constexpr int kButtonLeft = 312, kButtonMiddle = 512, kButtonRightFailed = 702, kButtonRight = 712;
constexpr int kLastCareerLevel = 30;

// Null until the main scene exists and is initialised, so every drawing helper below fails quietly
// before then.
CZekImageSetMgr* Sets() {
  CZekScene* scene = g_pMainScene;
  return scene != nullptr && scene->m_initialised ? scene->m_pImageSetMgr : nullptr;
}

CZekFrameImage* FindFrame(const char* set, int frame) {
  CZekImageSetMgr* sets = Sets();
  CZekFrameImage* image = sets != nullptr ? sets->FindFrame(set, frame) : nullptr;
  // Only frames that have a surface and are not packed are returned, since drawing goes straight
  // to their surfaces.
  return image != nullptr && image->m_pSurface != nullptr && image->m_pPacked == nullptr ? image : nullptr;
}

bool IsCareer() { return g_nGameMode == 0; }

// The localised text of key with its English default as a checked format for one value.
void FormatKey(char* out, const char* key, const char* def, LocFormatArg arg) {
  char format[kLocTextMax + 1];
  GetLocText(key, format, sizeof(format), def);
  FormatCheckedText(out, kLocTextMax + 1, format, &arg, 1);
}

// The bound assumes out holds kLocTextMax + 1 chars; text that does not fit is cut short.
void Append(char* out, const char* text) {
  const size_t used = std::strlen(out);
  std::snprintf(out + used, kLocTextMax + 1 - used, "%s", text);
}

// --- The six kinds ------------------------------------------------------------------------------------

class CGoalsSign final : public CLevelSign {
public:
  int GetKind() const override { return kSignGoals; }
  void CreateButtons() override {
    AddSignButton(kCmdSignGoalsContinue, kButtonMiddle, kSignBoardHiddenY + kSignButtonDy, "GAME_BUTTONS_CONTINUE",
                  false);
  }
  bool Setup() override {
    CLevelSign::Setup();
    const bool winner = g_LevelMgr.IsBonusLevelOfCity();
    SayIntroWithGoals(winner ? "IntroWinner" : "Intro");
    // The frame is chosen by level: the city's bonus level shows frame 50, any level above 30
    // shows frame 51, and otherwise the level number is used (level 12 shows frame 12, level 33
    // shows frame 51).
    int frame = g_nCurrentLevel;
    if (winner)
      frame = kGoalsWinnerFrame;
    else if (g_nCurrentLevel > kLastCareerLevel)
      frame = kGoalsBonusFrame;
    DrawImageDefault("GAME_SIGNS_GOALS", frame);
    return true;
  }

private:
  // The mayor's line followed by the level's shown goals, one a line in their long wording: the sign's
  // picture only names the level, so the goals the player is to meet are written out beneath the line.
  // (An addition to the sign as designed, whose goals picture carried the goals in its drawing.)
  void SayIntroWithGoals(const char* topicName) {
    CTalkTopic* topic = g_TalkMgr.FindTopic(topicName);
    const CTalkLine* line = nullptr;
    if (topic != nullptr) {
      // The topic's lines run in turn and start over at the first once they are used up.
      line = topic->GetNextLine();
      if (line == nullptr) line = topic->GetFirstLine();
      g_Mayor.SetMood(topic->m_nMood);
    }
    // Room for one talk line and up to four goals with their separators.
    static char text[kTalkLineBufferSize + 4 * (kGoalTextSize + 4)];
    std::snprintf(text, sizeof(text), "%s", line != nullptr ? line->GetText() : "");
    bool first = true;
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoal* goal = g_GoalMgr.GetGoal(i);
      char description[kGoalTextSize] = "";
      if (goal == nullptr || goal->hidden || !goal->GetDescription(description) || description[0] == '\0') continue;
      // The first goal is set off by a blank line when a mayor's line precedes it; every other
      // goal starts on the next line.
      Append(text, sizeof(text), first && text[0] != '\0' ? "\n\n- " : "\n- ");
      Append(text, sizeof(text), description);
      first = false;
    }
    DrawText(text, GetTextRect(), line != nullptr ? line->GetFontAdj() : 0);
  }
  static void Append(char* out, size_t size, const char* more) {
    const size_t used = std::strlen(out);
    // When the buffer is already full, nothing is written, so the text already there stays as it
    // is.
    if (used + 1 < size) std::snprintf(out + used, size - used, "%s", more);
  }
};

class CFailedSign final : public CLevelSign {
public:
  int GetKind() const override { return kSignFailed; }
  void CreateButtons() override {
    const int y = kSignBoardHiddenY + kSignButtonDy;
    AddSignButton(kCmdSignQuit, kButtonLeft, y, "GAME_BUTTONS_QUIT", false);
    AddSignButton(kCmdSignReplay, kButtonMiddle, y, "GAME_BUTTONS_REPLAY", false);
    AddSignButton(kCmdSignPassport, kButtonRightFailed, y, "GAME_BUTTONS_PASSPORT", false);
  }
  bool Setup() override {
    CLevelSign::Setup();
    SayTopic("Fail");
    return true;
  }
  void PlayFallSound() override { PlaySoundLevelFail(); }
};

class CPassedSign final : public CLevelSign {
public:
  int GetKind() const override { return kSignPassed; }
  // A passed tutorial uses the header frame 11 instead of the one matching the sign's kind.
  int GetHeaderFrame() const override { return CLevelMgr::IsTutorialLevel() ? kTutorialPassedHeader : kSignPassed; }
  void CreateButtons() override {
    const int y = kSignBoardHiddenY + kSignButtonDy;
    // Only a career level that is not a tutorial offers replay and passport; casual play and
    // tutorials get a single continue button.
    if (IsCareer() && !CLevelMgr::IsTutorialLevel()) {
      AddSignButton(kCmdSignReplay, kButtonLeft, y, "GAME_BUTTONS_REPLAY", false);
      AddSignButton(kCmdSignPassedContinue, kButtonMiddle, y, "GAME_BUTTONS_CONTINUEBIG", false);
      AddSignButton(kCmdSignPassport, kButtonRight, y, "GAME_BUTTONS_PASSPORT", false);
    } else {
      AddSignButton(kCmdSignPassedContinue, kButtonMiddle, y, "GAME_BUTTONS_CONTINUE", false);
    }
  }
  bool Setup() override {
    CLevelSign::Setup();
    if (IsCareer()) {
      SayTopic("Pass");
    } else {
      DrawTextBox(CasualText());
    }
    const int32_t expertMs = SecondsToClampedMs(g_LevelMgr.GetParams().levelExpertTimeSecs);
    // A career level finished within the expert time, in whole milliseconds from
    // SecondsToClampedMs, adds the perfect picture and its own talk line.
    if (IsCareer() && !CLevelMgr::IsTutorialLevel() && g_nLevelElapsedMs <= expertMs) {
      DrawImage("GAME_SIGNS_PERFECT", 1, kSignPerfectX, kSignPerfectY, true);
      if (const CTalkLine* line = NextLine("LevelPerfect")) {
        const RECT text = GetTextRect();
        DrawText(line->GetText(),
                 RECT{text.left + kSignPerfectTextIndent, kSignPerfectTextTop, kSignPerfectTextRight,
                      kSignPerfectTextBottom},
                 line->GetFontAdj());
      }
    }
    // Developer mode prints the elapsed and remaining times in a strip of the text area, in a font
    // 100 smaller than the usual size.
    if (g_bPlayDeveloperMode) {
      char elapsed[kTimeTextSize];
      char remaining[kTimeTextSize];
      FormatTime(elapsed, static_cast<DWORD>(g_nLevelElapsedMs));
      FormatTime(remaining, static_cast<DWORD>(g_nLevelTimeRemainingMs));
      char format[kLocTextMax + 1];
      GetLocText("ZIS_COMPLETION_TIME_REMAINING_FORMAT", format, sizeof(format),
                 "completion time: %s (remaining: %s)");
      const LocFormatArg args[] = {MakeLocFormatArg(static_cast<const char*>(elapsed)),
                                   MakeLocFormatArg(static_cast<const char*>(remaining))};
      char line[kLocTextMax + 1];
      FormatCheckedText(line, sizeof(line), format, args, 2);
      const RECT text = GetTextRect();
      DrawText(line, RECT{text.left, kDeveloperTextTop, text.right, kDeveloperTextBottom}, kDeveloperTextAdjust);
    }
    return true;
  }
  void PlayFallSound() override { PlaySoundLevelPass(); }

private:
  static const CTalkLine* NextLine(const char* topicName) {
    CTalkTopic* topic = g_TalkMgr.FindTopic(topicName);
    if (topic == nullptr) return nullptr;
    const CTalkLine* line = topic->GetNextLine();
    return line != nullptr ? line : topic->GetFirstLine();
  }
  // The casual pass text: the mayor's line, an empty line and the time the map took. The mayor wears the
  // mood of that line, as every other sign's line sets it; left as it was, his face kept the mood of the
  // last thing he said in play (often a worried line about a damaged house) over his pleased words.
  const char* CasualText() {
    // Two localised texts plus one talk line, joined by a blank line and a final full stop.
    static char text[2 * (kLocTextMax + 1) + kTalkLineBufferSize];
    const CTalkLine* line = NextLine("PassEndless");
    if (const CTalkTopic* topic = g_TalkMgr.FindTopic("PassEndless")) g_Mayor.SetMood(topic->m_nMood);
    char duration[kLocTextMax + 1];
    FormatSignDuration(duration, static_cast<DWORD>(g_nLevelElapsedMs));
    char time[kLocTextMax + 1];
    FormatKey(time, "ZIS_ENDLESS_LEVEL_TIME", "You finished the map in %s", MakeLocFormatArg(static_cast<const char*>(duration)));
    std::snprintf(text, sizeof(text), "%s\n\n%s.", line != nullptr ? line->GetText() : "", time);
    return text;
  }
};

class CGiftSign final : public CLevelSign {
public:
  explicit CGiftSign(int gift) : m_nGift(gift) {}
  int GetKind() const override { return kSignGift; }
  void CreateButtons() override {
    // Unlike the other signs, this button is placed from the board's rest row rather than its
    // hidden row.
    AddSignButton(kCmdSignGiftContinue, kButtonMiddle, kSignBoardRestY + kSignButtonDy, "GAME_BUTTONS_CONTINUE", false);
  }
  bool Setup() override {
    CLevelSign::Setup();
    SayTopic("Gift");
    // One gift number selects the frame in all three sets: the gift picture, its trophy art and
    // its trophy caption.
    DrawImageDefault("GAME_SIGNS_GIFTS", m_nGift);
    DrawImageDefault("GAME_SIGNS_GIFTTROPHIES_ART", m_nGift);
    DrawImage("GAME_SIGNS_GIFTTROPHIES_TEXT", m_nGift, kSignImageX, kGiftTextY, true);
    return true;
  }
  int GetGift() const { return m_nGift; }

private:
  int32_t m_nGift;
};

class CRatingSign final : public CLevelSign {
public:
  int GetKind() const override { return kSignRating; }
  bool Init() override {
    CLevelSign::Init();
    // The city's rating is reset to 0 before the stars sprite exists.
    g_CurrentUser.SetCityRating(g_LevelMgr.GetParams().city, 0);
    CZekScene* scene = g_pMainScene;
    if (scene != nullptr && scene->m_initialised && scene->m_pSpriteList != nullptr) {
      // The stars start hidden, at the same offset from the hidden board as the rating row has
      // from the resting board, so they line up with the board once it comes down.
      CZekSprite* stars = scene->m_pSpriteList->CreateSprite(kSignRatingStarsSpriteId, kSignRatingX,
                                                             kSignBoardHiddenY + (kSignRatingY - kSignBoardRestY),
                                                             kSignRatingStarsDepth, "SignRatingLogic", 0);
      if (stars != nullptr) {
        stars->SetImageSet("GAME_SIGNS_RATINGS_STARS", 0);
        stars->m_drawFlags |= kDrawHidden;
      }
    }
    return true;
  }
  void Term() override {
    // The stars and hint arrow sprites are removed before the base clears the sign.
    RemoveSpritesOfRating();
    CLevelSign::Term();
  }
  void CreateButtons() override {
    AddSignButton(kCmdSignRatingContinue, kButtonMiddle, kSignBoardHiddenY + kSignButtonDy, "GAME_BUTTONS_CONTINUE",
                  false);
  }
  bool Setup() override {
    CLevelSign::Setup();
    SayTopic("Rate");
    DrawImageDefault("GAME_SIGNS_RATINGS", 1);
    return true;
  }

private:
  static void RemoveSpritesOfRating() {
    RemoveSpritesById(kSignRatingStarsSpriteId, true);
    RemoveSpritesById(kSignHintArrowSpriteId, true);
  }
};

class CEndSign final : public CLevelSign {
public:
  int GetKind() const override { return kSignEnd; }
  int GetPlateNumber() const override { return kSignEndPlate; }
  void CreateButtons() override {
    const int y = kSignBoardHiddenY + kSignButtonDy;
    AddSignButton(kCmdSignReplay, kButtonLeft, y, "GAME_BUTTONS_REPLAY", false);
    AddSignButton(kCmdSignEndContinue, kButtonMiddle, y, "GAME_BUTTONS_CONTINUEBIG", false);
    AddSignButton(kCmdSignPassport, kButtonRight, y, "GAME_BUTTONS_PASSPORT", false);
  }
  bool Setup() override {
    CLevelSign::Setup();
    CUser& user = g_CurrentUser;
    // Reaching this sign marks the game as finished and the end as shown; the expert flag is also
    // set when every level is perfect.
    user.SetEndShown(true);
    user.DidFinishedGame = true;
    // The globe opens on its level choice after the campaign's end.
    user.GlobeSelectLevel = 1;
    if (user.AreAllLevelsPerfect()) {
      user.SetExpertShown(true);
      SayTopic("Expert");
      DrawImageDefault("GAME_SIGNS_ENDS", 2);
    } else {
      SayTopic("EndCampaign");
      DrawImageDefault("GAME_SIGNS_ENDS", 1);
    }
    return true;
  }
};

}  // namespace

// --- The base -----------------------------------------------------------------------------------------

bool CLevelSign::Init() {
  // Init begins with Term, so an existing sign is cleared before being set up again.
  Term();
  return true;
}

void CLevelSign::Term() { Reset(); }

CZekFrameImage* CLevelSign::GetPlate() const { return FindFrame(GetPlateImageSet(), kSignPlateFrame); }

int CLevelSign::GetPlateNumber() const { return g_LevelMgr.GetParams().city; }

bool CLevelSign::DrawBoard() {
  const int number = GetPlateNumber();
  // Only the city plates 0..12 exist; another number (a damaged level row) would name the board itself.
  if (number < 0 || number > kSignEndPlate) return false;
  CZekFrameImage* plate = GetPlate();
  CZekFrameImage* city = FindFrame(GetPlateImageSet(), number);
  if (plate == nullptr || city == nullptr) return false;
  // The city plate's alpha plane, if it has one, decides whether its alpha is used in the copy.
  const bool alpha = city->m_pSurface->GetAlphaPlane() != nullptr;
  return CopyFrameImageWithAlpha(plate, city, alpha, alpha);
}

bool CLevelSign::Setup() {
  // Results are ignored here, so a missing board or header still lets the sign draw its text and
  // images.
  DrawBoard();
  DrawHeader();
  return true;
}

void CLevelSign::DrawHeader() { DrawImage("GAME_SIGNS_HEADERS", GetHeaderFrame(), kSignHeaderX, kSignHeaderY, true); }

void CLevelSign::DrawImageDefault(const char* imageSet, int frame) {
  DrawImage(imageSet, frame, kSignImageX, kSignImageY, true);
}

bool CLevelSign::SayTopic(const char* topicName) {
  CTalkTopic* topic = g_TalkMgr.FindTopic(topicName);
  if (topic == nullptr) return false;
  // The next line is tried first and the topic restarts at its first line when none is left; the
  // mood is set even when the topic has no line.
  const CTalkLine* line = topic->GetNextLine();
  if (line == nullptr) line = topic->GetFirstLine();
  if (line != nullptr) DrawText(line->GetText(), GetTextRect(), line->GetFontAdj());
  g_Mayor.SetMood(topic->m_nMood);
  return true;
}

bool CLevelSign::DrawImage(const char* imageSet, int frame, int x, int y, bool blend) {
  CZekFrameImage* plate = GetPlate();
  CZekFrameImage* image = FindFrame(imageSet, frame);
  // An image that is the plate itself is refused rather than drawn onto itself.
  if (plate == nullptr || image == nullptr || image == plate) return false;
  if (blend) return BlitFrameImageAt(plate, image, x, y);
  // Unblended images are copied so that their hot spot sits at (x, y): a hot spot of (10, 5) at
  // (100, 50) fills the rect starting at (90, 45).
  const RECT rect{x - image->m_hotX, y - image->m_hotY, x - image->m_hotX + image->m_width,
                  y - image->m_hotY + image->m_height};
  return BlitFrameImageRect(plate, &rect, image, DDBLT_WAIT);
}

TextStyleRecord CLevelSign::GetTextStyle() const {
  TextStyleRecord style{};
  std::snprintf(style.font, sizeof(style.font), "%s", kPersonBubbleFont);
  style.size = kSignTextFontSize;
  style.red = kTextRed;
  style.green = kTextGreen;
  style.blue = kTextBlue;
  style.alpha = 255;
  style.outline = kSignTextOutline;
  style.flags = static_cast<int32_t>(kSignTextFlags);
  return style;
}

bool CLevelSign::DrawText(const char* text, const RECT& rect, int sizeAdjustment) {
  CZekFrameImage* plate = GetPlate();
  if (plate == nullptr || text == nullptr) return false;
  TextStyleRecord style = GetTextStyle();
  // A wild adjustment from a talk file must not wrap the size around.
  const int64_t size = static_cast<int64_t>(style.size) + sizeAdjustment;
  // Size 20 with adjustment -100 gives -80, which is clamped to 0 instead of wrapping.
  style.size = static_cast<int32_t>(size < 0 ? 0 : (size > INT32_MAX ? INT32_MAX : size));
  return DrawTextStyled(plate, text, &rect, &style, 0);
}

bool CLevelSign::DrawTextBox(const char* text) { return DrawText(text, GetTextRect(), 0); }

void CLevelSign::PlayFallSound() { PlaySoundSignFallStart(); }

bool CLevelSign::AddSignButton(WORD command, int x, int y, const char* imageSet, bool disabled) {
  CZekGuiMgr* gui = GetSignGuiMgr();
  CZekScene* scene = g_pMainScene;
  if (gui == nullptr || scene == nullptr || !scene->m_initialised) return false;
  // A button of an earlier board still listed under this command goes first.
  gui->RemoveControlById(command);
  auto* button = new CZekGuiSpriteButton();
  if (!button->InitWithLogic(command, x, y, kSignButtonDepth, command, scene, imageSet, "SignButtonLogic",
                             kSignButtonFlags) ||
      !gui->AddControl(button, true)) {
    // On failure the button is deleted here, as nothing else holds it; the GUI manager receives it
    // only when AddControl succeeds.
    delete button;
    return false;
  }
  if (disabled) button->m_flags |= kDisabledFlags;
  return true;
}

// --- Factory and texts --------------------------------------------------------------------------------

CLevelSign* CreateLevelSign(int kind, int gift) {
  // An unknown kind returns null, and the gift number is used only by the gift sign.
  switch (kind) {
    case kSignGoals:
      return new CGoalsSign();
    case kSignFailed:
      return new CFailedSign();
    case kSignPassed:
      return new CPassedSign();
    case kSignGift:
      return new CGiftSign(gift);
    case kSignRating:
      return new CRatingSign();
    case kSignEnd:
      return new CEndSign();
    default:
      return nullptr;
  }
}

void FormatSignDuration(char* out, DWORD ms) {
  DWORD hours = 0, minutes = 0, seconds = 0;
  SplitHoursMinutesSeconds(ms, &hours, &minutes, &seconds);
  out[0] = '\0';
  char part[kLocTextMax + 1];
  // Hours appear only when there are any, followed by a comma; minutes and seconds are always
  // written, so 5000 ms reads "0 minutes and 5 seconds".
  if (hours > 0) {
    // A split of 1 hour, 1 minute and 1 second builds "1 hour, 1 minute and 1 second"; any count
    // other than 1, including 0, takes the plural key.
    if (hours == 1)
      FormatKey(part, "ZIS_HOUR", "%i hour", MakeLocFormatArg(static_cast<int32_t>(hours)));
    else
      FormatKey(part, "ZIS_HOURS", "%i hours", MakeLocFormatArg(static_cast<int32_t>(hours)));
    Append(out, part);
    Append(out, ", ");
  }
  if (minutes == 1)
    FormatKey(part, "ZIS_MINUTE", "%i minute", MakeLocFormatArg(static_cast<int32_t>(minutes)));
  else
    FormatKey(part, "ZIS_MINUTES", "%i minutes", MakeLocFormatArg(static_cast<int32_t>(minutes)));
  Append(out, part);
  Append(out, " ");
  GetLocText("ZIS_AND", part, sizeof(part), "and");
  Append(out, part);
  Append(out, " ");
  if (seconds == 1)
    FormatKey(part, "ZIS_SECOND", "%i second", MakeLocFormatArg(static_cast<int32_t>(seconds)));
  else
    FormatKey(part, "ZIS_SECONDS", "%i seconds", MakeLocFormatArg(static_cast<int32_t>(seconds)));
  Append(out, part);
}
