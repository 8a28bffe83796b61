#include "platform/FileWriter.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/Win32Debug.h"
#include "platform/Win32File.h"
#include "platform/WriterThread.h"

namespace {

std::atomic<bool (*)(int)> g_fileSeam{nullptr};

// Whole-file writes are filed under their path's key, apart from the settings files' keys.
std::string KeyOf(const char* path) { return "file:" + platform_writer::KeyPath(path); }

}  // namespace

bool PlatformReplaceWholeFile(const std::string& target, const std::string& temp, bool exclusive, const char* data,
                              size_t size, bool (*seam)(int step)) {
  const auto goesOn = [seam](int step) { return seam == nullptr || seam(step); };
  FILE* f = std::fopen(temp.c_str(), exclusive ? "wbx" : "wb");
  if (f == nullptr) return false;
  // A writer the seam stops leaves everything as a kill would leave it: no clean-up.
  const auto stopped = [f] {
    std::fclose(f);
    return false;
  };
  if (!goesOn(kFileStepTempCreated)) return stopped();
  const size_t half = size / 2;
  bool ok = std::fwrite(data, 1, half, f) == half;
  if (seam != nullptr) {
    ok = std::fflush(f) == 0 && ok;
    if (!goesOn(kFileStepHalfWritten)) return stopped();
  }
  ok = ok && std::fwrite(data + half, 1, size - half, f) == size - half;
  if (!goesOn(kFileStepAllWritten)) return stopped();
  ok = PlatformSyncFile(f) && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok && !goesOn(kFileStepSynced)) return false;
  if (!ok || !PlatformRenameFile(temp.c_str(), target.c_str())) {
    std::remove(temp.c_str());
    return false;
  }
  return goesOn(kFileStepRenamed);
}

bool PlatformQueueFileWrite(const char* path, const void* data, size_t size) {
  if (path == nullptr || (data == nullptr && size > 0)) return false;
  auto image = std::make_shared<std::vector<char>>(static_cast<const char*>(data), static_cast<const char*>(data) + size);
  // Resolved by the writer: the caller touches no disk, not even for the name.
  return platform_writer::Post(KeyOf(path), [given = std::string(path), image] {
    const std::string target = PlatformResolvePath(given.c_str());
    if (PlatformReplaceWholeFile(target, target + ".tmp", false, image->data(), image->size(), g_fileSeam.load()))
      return true;
    OutputDebugStringA(("file writer: " + target + " could not be written; the file before stays\n").c_str());
    return false;
  });
}

bool PlatformFlushFileWrites(const char* path) {
  if (path == nullptr) return platform_writer::Flush(nullptr);
  const std::string key = KeyOf(path);
  return platform_writer::Flush(&key);
}

bool PlatformFileWritePending(const char* path) {
  return path != nullptr && platform_writer::Pending(KeyOf(path));
}

void PlatformCancelFileWrites(const char* path) {
  if (path != nullptr) platform_writer::Cancel(KeyOf(path));
}

void PlatformSetFileWriteSeam(bool (*seam)(int step)) { g_fileSeam.store(seam); }
