// The message-box request: one set of fields that whoever opens the message box (state 5) fills in
// before it opens, and the three request calls that fill it and open the box. One request at a time,
// since only one dialog can be open; every dialog puts the request back to its defaults when it ends.
//
// The box keeps the command that closed it in g_nDialogResult (GameFrame.h) and posts WM_COMMAND 42045
// to the main window with the request's result tag as the parameter.
#pragma once

#include <cstdint>

#include "platform/Win32Types.h"

// Largest header and body texts the request holds (without the terminator).
constexpr int kMessageBoxHeaderMax = 255;
constexpr int kMessageBoxBodyMax = 3023;
// Longest localised body of ShowMessageBox and longest string resource of ShowMessageBoxRes.
constexpr int kMessageBoxKeyBodyMax = 1022;
constexpr int kMessageBoxResourceBodyMax = 1021;
constexpr int kMessageBoxButtons = 4;
// Body format flags of a request that gives none: centred, wrapped.
constexpr int kMessageBoxDefaultFormat = 17;

struct MessageBoxRequest {
  // Parameter of command 42045 (and of the box's own key commands) when the box closes.
  int32_t resultTag = 0;
  // True: header names a header image set; false: header is text to draw.
  bool headerIsKey = false;
  char header[kMessageBoxHeaderMax + 1] = "";
  // '|' separates columns.
  char body[kMessageBoxBodyMax + 1] = "";
  // Kinds of the first to fourth button (MessageBoxKindFromCommand); 0 is no button. Filled from the first
  // on, without gaps.
  int32_t buttonKinds[kMessageBoxButtons] = {1, 0, 0, 0};
  // Frame of the dialog background and of the header image set.
  int32_t frame = 1;
  int32_t bodyFormat = kMessageBoxDefaultFormat;
  int32_t bodySize = 16;
  int32_t headerSize = 20;
  bool dimBehind = true;
  int32_t bodyOffsetY = 0;
  int32_t dialogOffsetX = 0;
  int32_t dialogOffsetY = 0;
};

extern MessageBoxRequest g_MessageBoxRequest;
// Text headers are upper-cased by the requests while set (the default).
extern bool g_bMessageBoxUpperCaseTitles;
// The dialog layer's fade mode (on from the start, never reset by a dialog): dialogs fade in and out over
// a dimmed picture of the screen below; off, they are drawn straight onto a darkened copy of it. The OK
// boxes set it before their request.
extern bool g_bMessageBoxFadeIn;

// Every request field back to its default (the result and the display switches are kept).
void ResetMessageBoxRequest();
// ASCII letters a to z to upper case in place; other bytes (those of multi-byte characters too) stay.
void UpperCase(char* text);

// The button kinds and their commands: 1 OK 42032, 2 Cancel 42033, 3 Yes 42036, 4 No 42037, 5 Next
// 42034, 6 Back 42035, 10 more games 42101, 11 no thanks 42102, 12 submit 42103, 13 online support 42031,
// 14 send 42120, 15 continue game 42121, 16 new game 42122. Any of these commands closes a message box.
// The kind of a command (0 for 0 and for a command not in the table).
int MessageBoxKindFromCommand(DWORD command);
// The command of a kind (0 for a kind without one, and outside 0..16).
DWORD MessageBoxCommandFromKind(int kind);
// The image set of a kind's button (null for a kind without one).
const char* MessageBoxKindImageSet(int kind);
// True for the commands of the kind table.
bool IsMessageBoxCommand(DWORD command);

// Open the message box over the current screen. Each does nothing but log the dropped request's tag and
// returns false while a dialog is open already (a state is suspended). Otherwise it fills the request:
// the result tag, header-is-key, the body size, dim behind and frame as given; the header (at most 255
// characters, upper-cased when it is text and upper-case titles are on); each button command turned into
// its kind (0 for a command not in the table); then it pushes state 5 and returns whether the box opened.
//
// The body: the localised text of bodyKey (at most 1022 characters, empty when missing) with format 17.
bool ShowMessageBox(DWORD tag, const char* header, const char* bodyKey, DWORD b1, DWORD b2, DWORD b3, DWORD b4,
                    bool headerIsKey, int bodySize, bool dim, int frame);
// The body: the given text (at most 3023 characters; null is empty) with the given format.
bool ShowMessageBoxText(DWORD tag, const char* header, const char* bodyText, DWORD b1, DWORD b2, DWORD b3,
                        DWORD b4, bool headerIsKey, int bodySize, bool dim, int frame, int bodyFormat);
// The body: the program's string resource of that number (at most 1021 characters, empty when there is
// none) with the given format. A string resource is a built-in block of type RT_STRING named by the number.
bool ShowMessageBoxRes(DWORD tag, const char* header, UINT bodyResource, DWORD b1, DWORD b2, DWORD b3, DWORD b4,
                       bool headerIsKey, int bodySize, bool dim, int frame, int bodyFormat);
