// What the platform's writers (whole-file images, settings files) could not put on the disk, kept for the game
// to log and to tell the player: a writer records each attempt's outcome by the file's path as it resolved it.
//
// What callers may rely on:
// - Recording never touches the disk and never waits for one: any thread may record at any time.
// - Every note is kept for PlatformTakeWriteFailures until taken, up to kMaxWriteFailureNotes; past that the
//   oldest go and the count of those dropped is kept, so memory stays bounded whatever the disk does.
// - A file "fails" from its first failed write until a write of it succeeds: PlatformWritesFailing answers
//   whether any file is in that state now, PlatformFailingWrites which, each with why its last write failed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kMaxWriteFailureNotes = 64;

// Why a write did not land, or what a writer did instead.
enum class WriteNoteKind {
  kRefused,     // the disk or the system refused it (full, read-only, a folder in the way...): a later try may land
  kUnreadable,  // the file is there but this process cannot read it: it is left as it is, and this process never
                // writes over it (what it would write was made without the file's contents)
  kKeptCopy,    // no failure: the file held what it could not be written back as, and a copy of it as it was was
                // kept beside it before it was written (the note names the copy)
};

// One note: the file, what happened ("could not be written: No space left on device"...), and its kind.
struct WriteFailureNote {
  std::string path;
  std::string what;
  WriteNoteKind kind = WriteNoteKind::kRefused;
};

// Records that a write of path failed (what: a short reason for the log); kind kRefused or kUnreadable.
void PlatformNoteWriteFailure(const std::string& path, const std::string& what,
                              WriteNoteKind kind = WriteNoteKind::kRefused);
// Records what a writer did beside its write (kKeptCopy), for the log; the file does not fail for it.
void PlatformNoteWriteKept(const std::string& path, const std::string& what);
// Records that a write of path went through: the file no longer fails.
void PlatformNoteWriteSuccess(const std::string& path);
// The notes recorded since the last call, oldest first; *dropped (when given) gets how many were dropped past
// the cap since the last call.
std::vector<WriteFailureNote> PlatformTakeWriteFailures(size_t* dropped = nullptr);
// Whether some file's last write failed (of any kind).
bool PlatformWritesFailing();
// Whether some file's last write failed of that kind.
bool PlatformWritesFailing(WriteNoteKind kind);
// The files whose last write failed, by path.
std::vector<std::string> PlatformFailingWrites();
// Those whose last write failed of that kind.
std::vector<std::string> PlatformFailingWrites(WriteNoteKind kind);
// Forgets everything recorded (tests).
void PlatformResetWriteFailures();
