// Whether the process was asked to end by a signal (SIGTERM, SIGINT: a logout, a service manager, a kill from a
// terminal) rather than by its player. Such a request reaches the game as the window's close, as before; what
// differs is that nobody may be there to answer a box, so an exit that would ask or tell the player something
// tells the log and the error stream instead.
#pragma once

// Starts noting the quit signals; the handlers already in place (the window system's, which turns them into a
// close of the window) still run. Called once the window system is up; later calls do nothing.
void PlatformWatchQuitSignals();
// True once a quit signal has arrived.
bool PlatformQuitAskedBySignal();
// Test seam: as if a quit signal had arrived (true) or none (false).
void PlatformSetQuitAskedBySignal(bool asked);
