// The process's one writer thread: the platform's own writers (settings files, whole-file images) hand it the
// disk work that a caller such as the game's frame must not wait for. Each piece of work is filed under a key
// (one per file); the thread runs them one at a time, in the order they were posted.
//
// What callers may rely on:
// - Post never touches the disk and never waits for work in progress.
// - A job posted under a key replaces that key's job while it has not begun: a key has at most one job
//   waiting, so work that reads the latest state when it runs coalesces every request made before it began.
// - Jobs begin in the order of their posts, across keys: a job never begins before one posted earlier that
//   is due. A job that replaced a waiting one takes the place of its own post (the latest), so files that
//   depend on each other reach the disk in the order their last changes were made: the save posted before
//   the profile that records it is written first, whatever file was posted first at start-up.
// - A job may ask not to begin before a delay (a retry after a failure). A job not yet due holds back no
//   other: jobs posted after it run meanwhile, so a file that keeps failing never stalls the others. Once
//   due, it runs in the place of its own post. Flush waives the delays of the jobs it waits for.
// - Jobs run with no lock of the writer held, so a job may Post (its own retry).
// - The thread starts with the first Post. Shut-down is bounded: Close (or, for a process that never calls
//   it, the end of the process) gives every waiting job one attempt within a deadline and then closes the
//   writer; see Close for what is kept from then on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform_writer {

// The work: true when it ended well.
using Job = std::function<bool()>;

// The time the end of the process gives the writer when nothing closed it before (see Close).
constexpr uint32_t kExitCloseMs = 2500;
// How long Close waits past its deadline for a Commit step in progress (a rename being made) to end.
constexpr uint32_t kCommitGraceMs = 500;

// A writer files its work under "<writer>:<KeyPath of the file>" (for example "file:" for whole files), so that
// a key names its file: PathOfKey gives that part back.
std::string PathOfKey(const std::string& key);

// The key of a file for its writer: the path as given, with "\\" as "/" and no repeated "/". No disk access, so
// a caller that must not wait on the disk may name its file; the writer resolves the path when it writes. One
// file is to be given one spelling.
std::string KeyPath(const char* path);

// Files job under key, replacing a job of that key that has not begun; it begins no earlier than delayMs from
// now. False (the job not kept) when the thread cannot be started, and from the call of Close on: a job's
// retry posted while the writer closes is refused too.
bool Post(const std::string& key, Job job, uint32_t delayMs = 0);

// Waits until the job of key waiting at the call (null key: of every key), delays waived, has run, and the one
// running then has ended; once the writer has closed it waits no more. True when the last job of key ended
// well and no newer one waits (null: for every key). A key that never had a job answers true.
bool Flush(const std::string* key);

// Whether key has a job waiting or running (after Close: false).
bool Pending(const std::string& key);

// Whether key has a job waiting that has not begun (after Close: false): a job that waits begins after the call,
// and sees the disk as it is from then on; one running may have looked at it before.
bool Waiting(const std::string& key);

// Drops key's job that has not begun and waits for one running to end (after Close: waits no more).
void Cancel(const std::string& key);

// The shut-down of the writer, for a process that is ending (the game calls it while its window is still
// there). From the call on, Post refuses every job (retries included). Every job waiting at the call gets one
// attempt, delays waived, in the order of posting; the call returns once they have all ended, or deadlineMs
// after the call, whichever comes first. Then the writer is closed for good:
// - no job begins any more; jobs that had not begun are dropped;
// - a job still running at the deadline (stuck in the disk) is abandoned: nothing waits for it, the process
//   ends without joining its thread, and the job completes no replacement (its Commit step never runs);
// - a Commit step that began before the deadline is waited for at most kCommitGraceMs more: a rename that
//   the system has not finished by then is the one thing that may still complete after the call.
// *unsaved (when given) gets, in posting order, the keys whose files may not hold the last job posted for
// them: the last job failed, was abandoned or never ran. True when there are none. A second call answers as
// the first did, at once.
bool Close(uint32_t deadlineMs, std::vector<std::string>* unsaved);

// Whether Close has been called (and Reopen not since).
bool Closed();

// Sets the function told, on the thread that called Close and with no lock of the writer held, each time a Close
// has settled: from then on no job it dropped or abandoned will end, so whoever waits for one of them stops
// waiting. One listener for the process (null: none).
void SetCloseListener(void (*listener)());

// A new writer after Close, for a process that starts its work anew (the game started again in one process,
// as its tests do); nothing when the writer is open. Jobs abandoned by the closed writer stay as they were.
void Reopen();

// Runs step, the one step of a job that makes its work visible (the rename of a finished temporary over the
// file), unless the writer has closed, and holds Close off while it runs (see Close). In a job the closed
// writer abandoned, it never returns: the job ends there as if the process had ended at that instant. Called
// outside any job after Close, it answers false without running step. Otherwise: the step's answer.
bool Commit(const std::function<bool()>& step);

}  // namespace platform_writer
