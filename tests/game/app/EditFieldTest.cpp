#include <gtest/gtest.h>

#include <string>

#include "game/app/EditField.h"
#include "platform/Win32Time.h"

namespace {

class EditFieldTest : public ::testing::Test {
protected:
  void SetUp() override { PlatformSetFakeTickClock(true, 10000); }
  void TearDown() override { PlatformSetFakeTickClock(false); }
};

TEST_F(EditFieldTest, MaximumLengthRefusesTheNextCharacter) {
  CEditField field;
  ASSERT_TRUE(field.Init(7, 10, 20, 13, 250));
  EXPECT_TRUE(field.Dirty);
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(field.AddChar(static_cast<char>('a' + i)));
  EXPECT_FALSE(field.AddChar('z'));
  EXPECT_STREQ(field.GetText(), "abcdefghijklm");
  EXPECT_TRUE(field.Backspace());
  EXPECT_TRUE(field.AddChar('Z'));
  EXPECT_STREQ(field.GetText(), "abcdefghijklZ");

  CEditField empty;
  empty.Init(1, 0, 0, 62, 250);
  EXPECT_FALSE(empty.Backspace());
  // A maximum beyond the buffer still leaves the text terminated.
  empty.Init(1, 0, 0, 100000, 250);
  for (int i = 0; i < 600; ++i) empty.AddChar('x');
  EXPECT_EQ(std::string(empty.GetText()).size(), 511u);
  // A full buffer leaves no room for the caret: the text is shown whole without it.
  empty.Focused = 1;
  EXPECT_EQ(std::string(empty.GetDisplayText()), std::string(511, 'x'));
  empty.Backspace();
  EXPECT_EQ(std::string(empty.GetDisplayText()), std::string(510, 'x') + "_");
}

TEST_F(EditFieldTest, CaretShowsOnlyWhileFocusedAndVisible) {
  CEditField field;
  field.Init(1, 0, 0, 13, 250);
  field.AddChar('B');
  field.AddChar('o');  // caret restarted: visible until 250 ms from now
  EXPECT_STREQ(field.GetDisplayText(), "Bo");  // not focused
  field.Focused = 1;
  EXPECT_STREQ(field.GetDisplayText(), "Bo_");

  field.Dirty = 0;
  PlatformAdvanceFakeTicks(249);
  field.Update();
  EXPECT_STREQ(field.GetDisplayText(), "Bo_");
  EXPECT_FALSE(field.Dirty);
  PlatformAdvanceFakeTicks(1);
  field.Update();
  EXPECT_STREQ(field.GetDisplayText(), "Bo");
  EXPECT_TRUE(field.Dirty);
  PlatformAdvanceFakeTicks(250);
  field.Update();
  EXPECT_STREQ(field.GetDisplayText(), "Bo_");

  // Typing during the hidden phase shows the caret at once.
  PlatformAdvanceFakeTicks(250);
  field.Update();
  EXPECT_STREQ(field.GetDisplayText(), "Bo");
  field.Backspace();
  EXPECT_STREQ(field.GetDisplayText(), "B_");

  field.Clear();
  EXPECT_STREQ(field.GetDisplayText(), "");
  EXPECT_EQ(field.MaxLength, 0u);
  EXPECT_FALSE(field.AddChar('a'));
}

TEST_F(EditFieldTest, TickWrapKeepsTheCaretBlinkingWithItsPeriod) {
  CEditField field;
  field.Init(1, 0, 0, 13, 250);
  field.Focused = 1;
  // The toggle time lies past the wrap of the tick counter.
  PlatformSetFakeTickClock(true, 0xFFFFFFFFu - 100);
  field.AddChar('A');
  field.Update();
  EXPECT_STREQ(field.GetDisplayText(), "A_");
  PlatformAdvanceFakeTicks(249);
  field.Update();
  EXPECT_STREQ(field.GetDisplayText(), "A_");
  PlatformAdvanceFakeTicks(1);
  field.Update();
  EXPECT_STREQ(field.GetDisplayText(), "A");
  // The next toggle time lies before the wrap and the frame after it comes once the counter wrapped.
  PlatformSetFakeTickClock(true, 0xFFFFFFFFu - 300);
  field.AddChar('B');
  PlatformAdvanceFakeTicks(240);
  field.Update();
  EXPECT_STREQ(field.GetDisplayText(), "AB_");
  PlatformAdvanceFakeTicks(100);
  field.Update();
  EXPECT_STREQ(field.GetDisplayText(), "AB");
}

// A typed WM_CHAR byte is Windows-1252; the field keeps the character as UTF-8, which the text engine
// draws, the profile saves and the score server receives.
TEST_F(EditFieldTest, TypedWindows1252CharactersAreKeptAsUtf8) {
  CEditField field;
  ASSERT_TRUE(field.Init(1, 0, 0, 13, 250));
  EXPECT_TRUE(field.AddChar('R'));
  EXPECT_TRUE(field.AddChar('e'));
  EXPECT_TRUE(field.AddChar('n'));
  EXPECT_TRUE(field.AddChar(static_cast<char>(0xE9)));  // é
  EXPECT_STREQ(field.GetText(), "Ren\xC3\xA9");
  EXPECT_TRUE(field.AddChar(static_cast<char>(0x80)));  // € in Windows-1252
  EXPECT_STREQ(field.GetText(), "Ren\xC3\xA9\xE2\x82\xAC");
  EXPECT_TRUE(field.AddCodePoint(0x4E2D));  // a WM_UNICHAR character outside the code page
  EXPECT_STREQ(field.GetText(), "Ren\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD");
  EXPECT_FALSE(field.AddCodePoint(0xD800));
  EXPECT_FALSE(field.AddCodePoint(0x110000));
  EXPECT_FALSE(field.AddChar('\0'));
  // 11 of 13 bytes are used: a two-byte character still fits, and then not even a one-byte one.
  EXPECT_TRUE(field.AddChar(static_cast<char>(0xE9)));
  EXPECT_FALSE(field.AddChar('!'));
  EXPECT_EQ(std::string(field.GetText()).size(), 13u);
  // Backspace takes whole characters.
  EXPECT_TRUE(field.Backspace());
  EXPECT_TRUE(field.Backspace());
  EXPECT_STREQ(field.GetText(), "Ren\xC3\xA9\xE2\x82\xAC");
  EXPECT_TRUE(field.Backspace());
  EXPECT_STREQ(field.GetText(), "Ren\xC3\xA9");
  EXPECT_TRUE(field.Backspace());
  EXPECT_STREQ(field.GetText(), "Ren");
}

// Stored names: UTF-8 stays as it is; a name written with Windows-1252 bytes is read as those characters.
TEST_F(EditFieldTest, StoredTextsStayReadable) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"Ren\xC3\xA9", "Ren\xC3\xA9"},
      {"Ren\xE9", "Ren\xC3\xA9"},
      {"\x80 and \xE9", "\xE2\x82\xAC and \xC3\xA9"},
      {"plain", "plain"},
      {"", ""},
      {"\xC3", "\xC3\x83"},  // a cut UTF-8 sequence is not UTF-8
  };
  for (const Case& c : cases) {
    char out[64];
    StoredTextToUtf8(c.stored, out, sizeof out);
    EXPECT_STREQ(out, c.shown) << c.stored;
  }
  char small[4];
  StoredTextToUtf8("ab\xC3\xA9", small, sizeof small);
  EXPECT_STREQ(small, "ab");  // never half a character
  CEditField field;
  field.Init(1, 0, 0, 13, 250);
  field.SetText("Ren\xE9");
  EXPECT_STREQ(field.GetText(), "Ren\xC3\xA9");
  field.SetText(nullptr);
  EXPECT_STREQ(field.GetText(), "");
}

}  // namespace
