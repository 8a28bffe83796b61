// Dialog templates: the text format's values and bounds, and the program's own templates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/DialogTemplate.h"
#include "platform/Win32Resource.h"

namespace {

// Gives the text's exact length and no error string.
bool Parse(const std::string& text, PlatformDialogTemplate* out) {
  return ParsePlatformDialogTemplate(text.data(), text.size(), out, nullptr);
}

TEST(DialogTemplate, ReadsCaptionSizeAndControlsInOrder) {
  PlatformDialogTemplate t;
  ASSERT_TRUE(Parse("# comment\n\nDIALOG 200 100 \"Say \\\"hi\\\" \\\\ there\"\r\n"
                    "  group -1 0 0 200 50 \"&Frame\"\n"
                    "radio 7 10 10 50 20 \"A\"\n"
                    "edit 9 10 60 100 20 \"12\" 29\n"
                    "edit 10 10 80 100 20 \"\"\n"
                    "button 1 150 70 50 30 \"OK\"",
                    &t));
  EXPECT_EQ(t.width, 200);
  EXPECT_EQ(t.height, 100);
  EXPECT_EQ(t.caption, "Say \"hi\" \\ there");
  ASSERT_EQ(t.controls.size(), 5u);
  EXPECT_EQ(t.controls[0].kind, kDialogGroup);
  EXPECT_EQ(t.controls[0].id, -1);
  EXPECT_EQ(t.controls[0].text, "&Frame");
  EXPECT_EQ(t.controls[1].kind, kDialogRadio);
  EXPECT_EQ(t.controls[1].id, 7);
  EXPECT_EQ(t.controls[1].x, 10);
  EXPECT_EQ(t.controls[1].width, 50);
  EXPECT_EQ(t.controls[2].kind, kDialogEdit);
  EXPECT_EQ(t.controls[2].limit, 29);
  EXPECT_EQ(t.controls[2].text, "12");
  // An edit line without a trailing number gets the default limit.
  EXPECT_EQ(t.controls[3].limit, kDialogDefaultEditLimit);
  EXPECT_EQ(t.controls[4].kind, kDialogButton);
  EXPECT_EQ(t.controls[4].height, 30);
}

// Limits shown by these cases: width at most 1600, ids from -1 to 65535, a control must fit inside
// the dialog (95 + 10 > 100), only edits take a trailing number, edit limits run from 1 to 1023,
// and text holds at most 255 characters.
TEST(DialogTemplate, RefusesMalformedTexts) {
  const std::string head = "DIALOG 100 100 \"x\"\n";
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"empty", ""},
      {"no dialog line", "button 1 0 0 10 10 \"OK\"\n"},
      {"control before dialog", "button 1 0 0 10 10 \"OK\"\n" + head},
      {"two dialog lines", head + head},
      {"zero width", "DIALOG 0 100 \"x\"\n"},
      {"too wide", "DIALOG 1601 100 \"x\"\n"},
      {"unknown kind", head + "slider 1 0 0 10 10 \"s\"\n"},
      {"id below -1", head + "button -2 0 0 10 10 \"b\"\n"},
      {"id above 65535", head + "button 65536 0 0 10 10 \"b\"\n"},
      {"outside the dialog", head + "button 1 95 0 10 10 \"b\"\n"},
      {"negative position", head + "button 1 -1 0 10 10 \"b\"\n"},
      {"missing text", head + "button 1 0 0 10 10\n"},
      {"unterminated text", head + "button 1 0 0 10 10 \"b\n"},
      {"unknown escape", head + "button 1 0 0 10 10 \"\\n\"\n"},
      {"tab inside text", head + "button 1 0 0 10 10 \"a\tb\"\n"},
      {"trailing word", head + "button 1 0 0 10 10 \"b\" 5\n"},
      {"edit limit 0", head + "edit 1 0 0 10 10 \"\" 0\n"},
      {"edit limit too large", head + "edit 1 0 0 10 10 \"\" 1024\n"},
      {"number with letters", head + "button 1 0 0 10x 10 \"b\"\n"},
      {"huge number", head + "button 99999999999999999999 0 0 10 10 \"b\"\n"},
      {"text too long", head + "label -1 0 0 10 10 \"" + std::string(256, 'a') + "\"\n"},
      {"line too long", head + "#" + std::string(2000, ' ') + "\n" + "label -1 0 0 10 10 \"" +
                            std::string(2000, ' ') + "\"\n"},
  };
  for (const auto& c : kCases) {
    PlatformDialogTemplate t;
    // The non-zero width shows that a refused parse resets its output: width back to 0, no
    // controls, and a message in error.
    t.width = 5;
    std::string error;
    EXPECT_FALSE(ParsePlatformDialogTemplate(c.text.data(), c.text.size(), &t, &error)) << c.name;
    EXPECT_EQ(t.width, 0) << c.name;
    EXPECT_TRUE(t.controls.empty()) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(DialogTemplate, AcceptsTheLongestTextAndTheMostControls) {
  std::string text = "DIALOG 1600 1600 \"" + std::string(255, 'c') + "\"\n";
  // Every control covers the whole 1600 by 1600 dialog, so overlapping controls and a control
  // ending exactly at the edge are accepted; ids 0 up to kDialogMaxControls - 1 are all distinct.
  for (int i = 0; i < kDialogMaxControls; ++i) text += "check " + std::to_string(i) + " 0 0 1600 1600 \"t\"\n";
  PlatformDialogTemplate t;
  ASSERT_TRUE(Parse(text, &t));
  EXPECT_EQ(t.controls.size(), static_cast<size_t>(kDialogMaxControls));
  // One more control than kDialogMaxControls makes the parse fail.
  text += "check 99 0 0 1 1 \"one too many\"\n";
  EXPECT_FALSE(Parse(text, &t));
}

TEST(DialogTemplate, ReadsNoFurtherThanTheSizeOrAZeroByte) {
  const char text[] = "DIALOG 10 10 \"x\"\nbutton 1 0 0 5 5 \"b\"\0button 2 0 0 5 5 \"c\"\n";
  PlatformDialogTemplate t;
  // The size passed covers both button lines, but the zero byte ends the text, so only the first
  // button is read.
  ASSERT_TRUE(ParsePlatformDialogTemplate(text, sizeof(text) - 1, &t, nullptr));
  EXPECT_EQ(t.controls.size(), 1u);
  // Cut inside the first control's text: unterminated.
  EXPECT_FALSE(ParsePlatformDialogTemplate(text, std::strlen("DIALOG 10 10 \"x\"\nbutton 1 0 0 5 5 \"b"), &t, nullptr));
}

// Reads a template embedded in the program as a DIALOG resource; a missing name yields an empty
// string, which then fails to parse.
std::string BuiltinText(const char* name) {
  HRSRC r = FindResourceA(nullptr, name, "DIALOG");
  if (!r) return "";
  return std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, r))), SizeofResource(nullptr, r));
}

// Each listed id and kind must appear exactly once in its template; controls not listed are
// allowed.
TEST(DialogTemplate, TheProgramsTemplatesHoldTheirControls) {
  const struct {
    const char* name;
    const char* caption;
    std::vector<std::pair<int, PlatformDialogControlKind>> controls;
  } kTemplates[] = {
      {"STARTUP_OPTIONS",
       "TYCORAMA Framewick Edition - Advanced Options",
       {{1002, kDialogRadio}, {1004, kDialogRadio}, {1006, kDialogCheck}, {1010, kDialogCheck}, {1009, kDialogCheck},
        {1011, kDialogCheck}, {1013, kDialogCheck}, {1012, kDialogCheck}, {1015, kDialogCheck}, {1008, kDialogCheck},
        {1, kDialogButton}, {2, kDialogButton}, {1014, kDialogButton}}},
      {"GOTO_LEVEL",
       "Goto Level",
       {{1016, kDialogRadio}, {1017, kDialogRadio}, {1015, kDialogEdit}, {1, kDialogButton}, {2, kDialogButton}}},
      {"LEVEL_GOALS",
       "Level Goals",
       {{1038, kDialogEdit}, {1044, kDialogEdit}, {2101, kDialogList}, {2102, kDialogLabel}, {2105, kDialogLabel},
        {2108, kDialogEdit}, {2109, kDialogCheck}, {2110, kDialogList}, {2117, kDialogEdit}, {2122, kDialogList},
        {2152, kDialogList}, {2153, kDialogButton}, {2155, kDialogButton}, {2455, kDialogButton}, {2452, kDialogList},
        {1, kDialogButton}, {2, kDialogButton}, {3, kDialogButton}, {2031, kDialogButton}}},
  };
  for (const auto& expected : kTemplates) {
    std::string text = BuiltinText(expected.name);
    PlatformDialogTemplate t;
    ASSERT_TRUE(Parse(text, &t)) << expected.name;
    EXPECT_EQ(t.caption, expected.caption);
    for (const auto& [id, kind] : expected.controls) {
      int found = 0;
      // Counting every match means a duplicated id of the same kind fails as well as a missing
      // one.
      for (const auto& c : t.controls)
        if (c.id == id && c.kind == kind) ++found;
      EXPECT_EQ(found, 1) << expected.name << " control " << id;
    }
  }
  PlatformDialogTemplate options;
  ASSERT_TRUE(Parse(BuiltinText("STARTUP_OPTIONS"), &options));
  std::vector<std::string> groups, buttons;
  // The frame and button texts of STARTUP_OPTIONS are collected in template order, with ampersands
  // kept.
  for (const auto& c : options.controls) {
    if (c.kind == kDialogGroup) groups.push_back(c.text);
    if (c.kind == kDialogButton) buttons.push_back(c.text);
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"Display Options", "Audio Options", "Internal Options"}));
  EXPECT_EQ(buttons, (std::vector<std::string>{"&Play Game", "Folder...", "Cancel"}));
}

}  // namespace
