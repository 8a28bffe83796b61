// Dialog templates: the layout of a modal dialog as text, built into the program as resources of type
// "DIALOG" and read by the dialog runner (platform/Win32DialogBox.h).
//
// The text, one item a line; blank lines and lines starting with "#" are ignored:
//   DIALOG <width> <height> "<caption>"                      first item, exactly once
//   <kind> <id> <x> <y> <width> <height> "<text>" [<limit>]  one control, in tab order
// kind is group, label, radio, check, button, edit or list (a drop-down choice of texts, filled by the
// dialog procedure; its text is ignored); id is -1 (no id) to 65535; the rectangle lies
// inside the dialog; limit (edit only) is the most characters the edit holds, 1 to 1023 (255 when
// omitted). Texts are UTF-8 in double quotes, "\"" and "\\" standing for a quote and a backslash; a
// "&" marks the following character as the control's mnemonic and "&&" is a plain "&".
//
// What callers may rely on: a parse either succeeds with every value inside the bounds below or fails
// leaving the output empty; nothing is read past the given size, and a zero byte ends the text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum PlatformDialogControlKind {
  kDialogGroup,   // frame with a caption; never takes focus
  kDialogLabel,   // text; never takes focus
  kDialogRadio,   // consecutive radios form one group: ticking one clears the others
  kDialogCheck,   // tick box that toggles when clicked
  kDialogButton,  // push button: a click sends its id
  kDialogEdit,    // one-line text entry
  kDialogList,    // drop-down list: one chosen item of texts the procedure adds
};

constexpr int kDialogMaxSide = 1600;
constexpr int kDialogMaxControls = 256;
constexpr int kDialogMaxText = 255;
constexpr int kDialogMaxEditLimit = 1023;
constexpr int kDialogDefaultEditLimit = 255;

struct PlatformDialogControl {
  PlatformDialogControlKind kind = kDialogLabel;
  int id = -1;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::string text;
  int limit = 0;  // edit only
};

struct PlatformDialogTemplate {
  int width = 0;
  int height = 0;
  std::string caption;
  std::vector<PlatformDialogControl> controls;
};

// Parses size bytes of text into out; on failure out is emptied and error (when given) names the line.
bool ParsePlatformDialogTemplate(const char* text, size_t size, PlatformDialogTemplate* out, std::string* error);
