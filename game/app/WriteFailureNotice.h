// What the game does about writes the disk refused (platform/WriteFailures.h): a disk that is full or a
// folder that allows no changes is told to the player, who may otherwise lose what the help says the game
// keeps by itself, and every refused write goes to the game's log.
#pragma once

#include <string>
#include <vector>

#include "platform/Win32Types.h"

// The frame's look, called by the game manager every frame. Each note recorded since the last look goes to the
// log (with the count of those the record had no room for). While some file's last write was refused, the
// player is told once with the drawn OK box ERROR_SAVES_FAILING, as soon as no other dialog is open; once every
// file has been written again, a later failure is told again. A settings file the game cannot read (the platform
// then never writes it, so nothing of this run can be saved) is told once in the run, with ERROR_SETTINGS_UNREADABLE.
void PollWriteFailures();

// The shut-down's word, once the writer has been closed (PlatformCloseFileWrites) while the window is still
// there: what the record holds and every file unsaved names (as the close reported them) go to the log, and
// when a file of the player's is among them, one system box over owner tells the player what could not be
// saved, one line for each kind: the profiles with their progress and options (the settings file,
// ERROR_EXIT_UNSAVED_PROFILES), the game in progress (a saved game, ERROR_EXIT_UNSAVED_GAME), with the reason
// (ERROR_EXIT_UNSAVED_HINT for a refusing disk, ERROR_EXIT_UNREADABLE_HINT for a file the game cannot read). A
// settings file that could not be read and was told during play is only logged, as are other files (the
// registry's version record). True when a box was asked for.
bool TellUnsavedAtExit(const std::vector<std::string>& unsaved, HWND owner);

// Nothing told yet: for a new start of the game.
void ResetWriteFailureNotice();
