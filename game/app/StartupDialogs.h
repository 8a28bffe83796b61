// The three small dialogs outside the game's own drawn dialogs: the advanced start-up options (before
// the game window exists), the About text (a game message box) and the developer's level jump (over the
// running game). The first and the last run in a window of their own (platform/Win32DialogBox.h) drawn
// by CDialogPainter.
#pragma once

// The tag the About box closes with.
constexpr int kAboutResultTag = 42064;
// Posted to the main window when the level jump is confirmed: the play screen starts the chosen level.
constexpr int kCmdStartChosenLevel = 43034;

// Longest About text, without the terminator.
constexpr int kAboutTextMax = 3023;

// Shows the options and, on "Play Game", writes the nine settings they edit into the settings file of the
// data folder (GetDataFolder, the file the game reads). Returns the dialog's result: 1 play, 2 cancel
// (nothing written), -1 when the dialog cannot be shown (nothing written either).
int ShowStartupOptions();

// The About text: the localised "MSG_ABOUT" with the version, in a message box with one OK button.
// Returns whether the box opened.
bool ShowAboutBox();

// The About text is data, never a format: each "%s" becomes the version "v1.0", "%%" becomes "%", and
// everything else is copied as it is; the result is cut at kAboutTextMax characters. out holds
// kAboutTextMax + 1 bytes; a null text gives an empty one.
void FormatAboutText(const char* text, char* out);

// Asks for a game mode and a level and, on OK, sets them and posts command 43034 to the main window.
// True on OK.
bool ShowGotoLevelDialog();

// The level-jump's reading of the typed level: the text as a decimal number (leading blanks, an optional
// sign, digits up to the first other character; 0 when there are none), then at least 1 and at most 30
// in career mode (0), at most 8 in any other mode.
int LevelFromText(const char* text, int gameMode);
