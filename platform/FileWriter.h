// Whole files written without the caller waiting on the disk: a caller such as the game's frame hands over an
// image of the whole file, and the process's writer thread (platform/WriterThread.h) replaces the file with it.
//
// What callers may rely on:
// - Each replacement is done in one step: the bytes go into "<path>.tmp", through to the disk, and that is
//   renamed over the file (the folder's change synced too). A process killed at any instant leaves the old
//   file or the new one, each whole, and at worst a "<path>.tmp" beside it.
// - The image is copied when queued. Of images queued for one path, one that has not begun is replaced by a
//   later one: the file only ever holds the last image queued, or an earlier one.
// - Writes are made in the order they were queued, across files and with the settings files' rewrites: an
//   image that replaced a waiting one is written in the place of its own queuing (see WriterThread.h).
// - A write that fails leaves the old file and is not tried again: the next image queued is the next try.
//   Each outcome is recorded by the file's resolved path (platform/WriteFailures.h): a failure with its
//   reason, a success as the end of the file's failures.
// - What was queued gets one attempt before the process ends, bounded in time whatever the disk does
//   (PlatformCloseFileWrites, or at exit); after that no file is replaced.
// - Queuing touches no disk, not even to resolve the path (the writer does): a file is known by its path as
//   given ("\\" and "/" alike), so name one file with one spelling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The steps of one replacement, in order, for the test seams.
enum FileWriteStep {
  kFileStepTempCreated = 1,  // the temporary exists, empty
  kFileStepHalfWritten,      // half its bytes are in it
  kFileStepAllWritten,       // all its bytes written, not yet synced
  kFileStepSynced,           // synced and closed, not yet renamed over the file
  kFileStepRenamed,          // renamed over the file
};

// Queues the replacement of path by size bytes of data. False (nothing queued) for a null path or data.
bool PlatformQueueFileWrite(const char* path, const void* data, size_t size);
// How many writes of path this process has queued so far (no disk): a mark for PlatformQueueStaleFileRemoval.
uint64_t PlatformFileWritesQueued(const char* path);
// Queues the removal of path, made in its place among the writes (after every write queued before it, before
// every one queued after it, settings files included; the folder's change synced), unless a write of path
// queued after the mark (a count PlatformFileWritesQueued gave) has landed by then. For a file that must not
// outlive what is written after it when its replacement could not be made in time: refused before it was
// queued, failed, or taken over by a later image (which is written in that later place). A file that is not
// there counts as removed; a failure is recorded as a failed write of path. False (nothing queued) for a null
// path or a closed writer.
bool PlatformQueueStaleFileRemoval(const char* path, uint64_t mark);
// Waits until the writes of path queued so far, and its removals (null: of every path the writer serves,
// settings files included) have been made (after PlatformCloseFileWrites: no longer waits). True when the
// last of its writes succeeded.
bool PlatformFlushFileWrites(const char* path);
// Whether a write of path is queued or being made.
bool PlatformFileWritePending(const char* path);
// Drops a queued write of path that has not begun and waits for one being made.
void PlatformCancelFileWrites(const char* path);

// What a shut-down gives the writer at most (a rename in progress at the end may take up to half a second
// more): a few seconds, whatever the disk does.
constexpr uint32_t kFileWritesCloseMs = 2500;
// The shut-down of every write the writer thread serves (settings files included), for a process that is
// ending: what is queued gets one attempt each, in order, without retries, for at most timeoutMs; then the
// writer is closed for the rest of the process: queuing is refused, no write begins, and a write stuck in the
// disk is left behind without being waited for and replaces no file (see platform_writer::Close). *unsaved
// (when given) gets the paths (as queued, "\\" as "/") of the files that may not hold what was last queued
// for them: that write failed, was left behind or never began. True when there are none; a later call
// answers the same at once.
bool PlatformCloseFileWrites(uint32_t timeoutMs, std::vector<std::string>* unsaved);
// Test seam: how long the call of PlatformCloseFileWrites that closed the writer took, in milliseconds of the
// clock (what an exit waited for the disk, apart from the work of the rest of the shut-down).
uint32_t PlatformLastFileWritesCloseMs();
// The writer taken up again after PlatformCloseFileWrites, for a process that starts its work anew (the
// game started again in one process, as tests do); nothing while it is open. What the ended run queued for the
// settings files and never wrote is dropped, and the files it could not read are judged afresh by their next
// read (platform/Win32Profile.h).
void PlatformReopenFileWrites();

// Test seam for the replacements queued here: while set, each asks it at every step; when it answers false
// the writer stops there as a writer killed at that instant stops (the temporary left as it is) and the write
// counts as failed. Null: no seam.
void PlatformSetFileWriteSeam(bool (*seam)(int step));

// The platform's writers' one way to replace a file (also the settings files'): data into temp (with
// exclusive, created anew and refused when it exists; else truncated), synced, renamed over target, each step
// offered to seam (null: none). Both paths are on-disk paths. The rename is the writer's Commit step
// (platform_writer::Commit): after the writer's close it is not made. False when any step fails or the seam
// stops it, with errno telling why (0 for a stop); on a failure (not a stop) the temporary is removed.
bool PlatformReplaceWholeFile(const std::string& target, const std::string& temp, bool exclusive, const char* data,
                              size_t size, bool (*seam)(int step));
