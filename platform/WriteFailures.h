// What the platform's writers (whole-file images, settings files) could not put on the disk, kept for the game
// to log and to tell the player: a writer records each attempt's outcome by the file's path as it resolved it.
//
// What callers may rely on:
// - Recording never touches the disk and never waits for one: any thread may record at any time.
// - Every failure is kept for PlatformTakeWriteFailures until taken, up to kMaxWriteFailureNotes; past that
//   the oldest go and the count of those dropped is kept, so memory stays bounded whatever the disk does.
// - A file "fails" from its first failed write until a write of it succeeds: PlatformWritesFailing answers
//   whether any file is in that state now.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kMaxWriteFailureNotes = 64;

// One failed write: the file, and what failed ("could not be written", "could not be replaced"...).
struct WriteFailureNote {
  std::string path;
  std::string what;
};

// Records that a write of path failed (what: a short reason for the log).
void PlatformNoteWriteFailure(const std::string& path, const std::string& what);
// Records that a write of path went through: the file no longer fails.
void PlatformNoteWriteSuccess(const std::string& path);
// The failures recorded since the last call, oldest first; *dropped (when given) gets how many were
// dropped past the cap since the last call.
std::vector<WriteFailureNote> PlatformTakeWriteFailures(size_t* dropped = nullptr);
// Whether some file's last write failed.
bool PlatformWritesFailing();
// The files whose last write failed, by path.
std::vector<std::string> PlatformFailingWrites();
// Forgets everything recorded (tests).
void PlatformResetWriteFailures();
