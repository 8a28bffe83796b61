// The game's optional text log. One global instance (g_LogFile) is started by StartLogFile when logging is
// switched on and stopped by StopLogFile as the very last step of shut-down. Any thread may write to it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/Win32Thread.h"

class CLogFile {
public:
  static const int kMaxPath = 255;
  static const int kMemoryCopySize = 10240;

  CLogFile();
  ~CLogFile();
  CLogFile(const CLogFile&) = delete;
  CLogFile& operator=(const CLogFile&) = delete;

  // False when already initialised (nothing changes). Keeps the path (one longer than 255 characters is
  // not cut but taken as no path; null gives an empty one) and the flags, allocates the 10240-byte memory copy when asked, and opens the file for
  // appending. A file that cannot be opened (or an empty path) only means lines go nowhere: Init still
  // returns true.
  bool Init(const char* path, bool flushPerLine, bool keepMemoryCopy);

  // Writes exactly the formatted text (callers end their lines with "\n"), atomically with respect to
  // other threads. In flush mode the file is closed and reopened after the text, so the line is on disk
  // when Printf returns. The memory copy, when kept, receives the same text (the latest only, at most
  // 10239 characters). False before Init and after Term (nothing is written), and when formatting fails;
  // true otherwise, a failed write included.
  bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Waits for a Printf in progress, then closes the file and frees the memory copy; later Printf calls
  // return false. Init may be called again afterwards.
  void Term();

  bool IsInitialized();
  // The latest text written, or null when no memory copy is kept. Only meaningful while no other thread
  // is writing.
  const char* GetMemoryCopy() const { return m_pMemoryCopy; }
  const char* GetPath() const { return m_path; }

private:
  uint32_t m_initialized;
  FILE* m_pFile;
  // Lives as long as the object, so Term never removes it under a waiting Printf.
  CRITICAL_SECTION m_lock;
  uint8_t m_flushPerLine;
  char m_path[kMaxPath + 1];
  uint8_t m_keepMemoryCopy;
  char* m_pMemoryCopy;
};

extern CLogFile g_LogFile;

// Starts g_LogFile when enabled: the path is dataFolder + the executable's base name + ".log", the old
// file of that name is deleted, the log is started with flushing after every line and no memory copy,
// and the lines "Logging intitialized (with flushing)" and "Application <exePath> started" are written.
// Disabled, or a path longer than 255 characters: nothing is created or deleted (the long path is told
// on the debug output). Returns whether the log was started.
bool StartLogFile(const char* dataFolder, const char* exePath, bool enabled);

// Writes "Terminating the log system - END" and stops g_LogFile; nothing when it was not started.
void StopLogFile();
