// One rewrite of a settings file, made by the writer thread: the file as it is on disk then (another program's
// changes kept), every batch waiting applied in order, written beside it into a temporary of its own and
// renamed over it. Each rewrite that fails is recorded (platform/WriteFailures.h) with the file's resolved
// path, and so is each one that goes through.
#pragma once

#include <string>

namespace profile {

// Temporaries are "<file>.new.<pid>.<n>".
constexpr const char* kTempInfix = ".new.";

// The writer's key of a settings file (the file's key path).
std::string WriterKeyOf(const std::string& path);

// Rewrites the file with what waits for it; true when it went through or nothing waited. *failuresInARow gets
// the count of the file's failed rewrites since one went through (this one included).
bool RewriteFile(const std::string& path, int* failuresInARow);

// The test seam of Win32Profile.h.
void SetRewriteSeam(bool (*seam)(int step));

}  // namespace profile
