// The process's one writer thread: the platform's own writers (settings files, whole-file images) hand it the
// disk work that a caller such as the game's frame must not wait for. Each piece of work is filed under a key
// (one per file); the thread runs them one at a time, in the order their keys were first posted.
//
// What callers may rely on:
// - Post never touches the disk and never waits for work in progress.
// - A job posted under a key replaces that key's job while it has not begun: a key has at most one job
//   waiting, so work that reads the latest state when it runs coalesces every request made before it began.
// - A job may ask not to begin before a delay (a retry after a failure); Flush runs it at once all the same.
// - The thread starts with the first Post and ends with the process: at exit it first runs every job still
//   waiting, delays or not. Jobs run with no lock of the writer held, so a job may Post (its own retry).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform_writer {

// The work: true when it ended well.
using Job = std::function<bool()>;

// The key of a file for its writer: the path as given, with "\\" as "/" and no repeated "/". No disk access, so
// a caller that must not wait on the disk may name its file; the writer resolves the path when it writes. One
// file is to be given one spelling.
std::string KeyPath(const char* path);

// Files job under key, replacing a job of that key that has not begun; it begins no earlier than delayMs from
// now. False only when the thread cannot be started (the job is then not kept).
bool Post(const std::string& key, Job job, uint32_t delayMs = 0);

// Waits until the job of key waiting at the call (null key: of every key), delays waived, has run, and the one
// running then has ended. True when the last job of key ended well and no newer one waits (null: for every
// key). A key that never had a job answers true.
bool Flush(const std::string* key);

// Whether key has a job waiting or running.
bool Pending(const std::string& key);

// Drops key's job that has not begun and waits for one running to end.
void Cancel(const std::string& key);

}  // namespace platform_writer
