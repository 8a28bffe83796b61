// One running game per data folder: a lock that only one process can hold, and a way for a second start to
// ask the running one to come to the front.
//
// The lock is an exclusive flock on "<name>.lock" in the data folder the caller names, where <name> is the
// window class name with every byte other than letters, digits, ".", "_" and "-" replaced by "_". Taking it
// is one atomic step, so two starts at the same moment cannot both win; and since it lives with the files it
// guards, two starts on one data folder meet at it whatever their environments (two runtime folders, say).
// The holder listens on a Unix socket in the runtime folder ($XDG_RUNTIME_DIR when that is an absolute path,
// else the data folder), named after the class and the data folder ("<name>-<12 hex digits>.sock"), and
// writes that socket's path, with a newline, into the lock file; a second start reads it there. The main
// thread's message pump (PeekMessageA) looks at that socket on every call without ever waiting, and on the
// message "restore" brings the holder's window of that class forward: a minimised (iconic) window gets
// WM_SYSCOMMAND (SC_RESTORE) posted, so it goes through its window procedure as on the system; any other is
// raised with SetForegroundWindow.
//
// The data folder may be given with "\" separators and in any letter case (see Win32File.h). Without one the
// lock lives in the runtime folder.
//
// How the game's entry uses it (before creating its window):
//
//   if (FindWindowA(className, title) != nullptr) { ...bring it forward...; return 0; }  // same process
//   if (!PlatformClaimSingleInstance(className, dataFolder)) {
//     PlatformSignalRunningInstance(className, dataFolder);  // the other process comes forward
//     return 0;
//   }
//   ...create the window, run the loop...
//   PlatformReleaseSingleInstance();
//
// FindWindowA matches the class name alone (the title is ignored), and sees only this process's
// windows; the lock is what sees other processes.
#pragma once

// True when this call took the lock (keep running); false when another holder has it, in this process
// or another (exit). When no lock can be taken at all (no usable folder, the file cannot be opened or
// locked), true: the game must not refuse to start because of it. A socket path that does not fit a Unix
// socket address (108 bytes) leaves the lock held without a listener, so later starts still stop but
// cannot bring this one forward. A null or empty class name gives false.
bool PlatformClaimSingleInstance(const char* className, const char* dataFolder);

// Sends "restore" to the holder of the class's lock in the data folder, at the socket its lock file names.
// True when it was handed over; false when no holder listens, the lock names no socket, or the connection
// would have to wait. Never blocks.
bool PlatformSignalRunningInstance(const char* className, const char* dataFolder);

// Lets go of every lock this process holds and removes their sockets. Also happens, for the lock, when
// the process ends; a socket file left behind by a crash is replaced by the next holder.
void PlatformReleaseSingleInstance();

// Test seam: the runtime folder to use instead of $XDG_RUNTIME_DIR (null: back to it).
void PlatformSetSingleInstanceFolder(const char* folder);

// Internal to the platform layer: called by the message pump on the main thread. Accepts waiting
// connections and acts on complete messages; never blocks.
void PlatformPollSingleInstance();
