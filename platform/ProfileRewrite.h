// One rewrite of a settings file, made by the writer thread: the file as it is on disk then (another program's
// changes kept), every batch waiting applied in order, written beside it into a temporary of its own and
// renamed over it. Each rewrite that fails is recorded (platform/WriteFailures.h) with the file's resolved
// path, and so is each one that goes through.
//
// What callers may rely on:
// - A file that is there but cannot be read (another user's, a read error), now or by any read of this process
//   since the writer was opened, is never written over: the rewrite leaves it as it is and fails (kUnreadable).
// - A file read unfaithfully (UTF-16 cut in a character, or holding a lone surrogate) is first copied, as it is,
//   beside itself ("<file>.damaged.bak", or ".damaged.<n>.bak" while that name holds other bytes); then what was
//   read is written in the file's own form, so play is saved. Without a copy it is not written.
#pragma once

#include <string>

namespace profile {

// Temporaries are "<file>.new.<pid>.<n>".
constexpr const char* kTempInfix = ".new.";
// The copy of a file kept before it is written in place of what it held: "<file>.damaged[.<n>].bak".
constexpr const char* kDamagedInfix = ".damaged";

// The writer's key of a settings file (the file's key path).
std::string WriterKeyOf(const std::string& path);

enum class RewriteOutcome {
  kWritten,     // went through, or nothing waited
  kFailed,      // the disk refused it: a later try may go through
  kLeftAsItIs,  // the file cannot be read: no try of this process will write it
};

// Rewrites the file with what waits for it. *failuresInARow gets the count of the file's failed rewrites since
// one went through (this one included).
RewriteOutcome RewriteFile(const std::string& path, int* failuresInARow);

// The test seam of Win32Profile.h.
void SetRewriteSeam(bool (*seam)(int step));

}  // namespace profile
