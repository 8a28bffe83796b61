/*
 * Every member takes m_lock, which the constructor creates and the destructor deletes, so calls
 * from any thread are serialized for the object's whole life. Init stores the settings and opens
 * the file, Printf formats into the file and the memory copy, and Term closes both. m_initialized
 * gates Printf between Init and Term.
 */
#include "engine/core/LogFile.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/Win32Debug.h"
#include "platform/Win32File.h"

CLogFile g_LogFile;

CLogFile::CLogFile()
    : m_initialized(0), m_pFile(nullptr), m_flushPerLine(0), m_path{}, m_keepMemoryCopy(0), m_pMemoryCopy(nullptr) {
  InitializeCriticalSection(&m_lock);
}

CLogFile::~CLogFile() {
  Term();
  DeleteCriticalSection(&m_lock);
}

bool CLogFile::Init(const char* path, bool flushPerLine, bool keepMemoryCopy) {
  EnterCriticalSection(&m_lock);
  if (m_initialized) {
    LeaveCriticalSection(&m_lock);
    return false;
  }
  // Zeroing first turns a refused or null path into an empty string, which skips the open below.
  std::memset(m_path, 0, sizeof(m_path));
  // A path past the limit is not cut (the cut path may name another file): the log gets no file.
  const size_t length = path ? std::strlen(path) : 0;
  if (path && length <= static_cast<size_t>(kMaxPath)) std::memcpy(m_path, path, length + 1);
  m_flushPerLine = flushPerLine ? 1 : 0;
  m_keepMemoryCopy = keepMemoryCopy ? 1 : 0;
  m_pMemoryCopy = nullptr;
  if (keepMemoryCopy) {
    m_pMemoryCopy = (char*)std::calloc(kMemoryCopySize, 1);
  }
  m_pFile = m_path[0] ? PlatformOpenFile(m_path, "a+") : nullptr;
  m_initialized = 1;
  LeaveCriticalSection(&m_lock);
  return true;
}

bool CLogFile::Printf(const char* format, ...) {
  EnterCriticalSection(&m_lock);
  if (!m_initialized || !format) {
    LeaveCriticalSection(&m_lock);
    return false;
  }
  bool formatted = true;
  va_list args;
  va_start(args, format);
  if (m_pFile) {
    // Each consumer gets its own va_copy, since a va_list that vfprintf has walked cannot be read
    // again for the memory copy.
    va_list fileArgs;
    va_copy(fileArgs, args);
    if (std::vfprintf(m_pFile, format, fileArgs) < 0) formatted = false;
    va_end(fileArgs);
    if (m_flushPerLine) {
      std::fflush(m_pFile);
      // Closing after each text pushes it to disk. If the reopen fails, m_pFile stays null and
      // later text reaches only the memory copy.
      std::fclose(m_pFile);
      m_pFile = PlatformOpenFile(m_path, "a+");
      if (m_pFile) std::fseek(m_pFile, 0, SEEK_END);
    }
  }
  if (m_pMemoryCopy) {
    va_list copyArgs;
    va_copy(copyArgs, args);
    // Each call overwrites the buffer from its start and truncates at kMemoryCopySize - 1
    // characters.
    if (std::vsnprintf(m_pMemoryCopy, kMemoryCopySize, format, copyArgs) < 0) formatted = false;
    va_end(copyArgs);
  }
  va_end(args);
  LeaveCriticalSection(&m_lock);
  return formatted;
}

void CLogFile::Term() {
  EnterCriticalSection(&m_lock);
  if (m_initialized) {
    m_initialized = 0;
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
    std::free(m_pMemoryCopy);
    m_pMemoryCopy = nullptr;
  }
  LeaveCriticalSection(&m_lock);
}

bool CLogFile::IsInitialized() {
  EnterCriticalSection(&m_lock);
  bool initialized = m_initialized != 0;
  LeaveCriticalSection(&m_lock);
  return initialized;
}

bool StartLogFile(const char* dataFolder, const char* exePath, bool enabled) {
  if (!enabled) return false;
  char baseName[_MAX_FNAME];
  baseName[0] = 0;
  // Keeps only the file name without folder or extension: an executable path ending in Foo.exe
  // gives Foo.
  if (exePath) _splitpath(exePath, nullptr, nullptr, baseName, nullptr);
  // Mended fault: a path past the log's limit was cut and the file at the cut path deleted, which may be
  // another file. Such a path is refused: no log, nothing deleted, a line on the debug output.
  char path[CLogFile::kMaxPath + 1];
  // No separator is inserted, so dataFolder has to end with one; the result is dataFolder followed
  // by Foo.log.
  const int length = std::snprintf(path, sizeof(path), "%s%s.log", dataFolder ? dataFolder : "", baseName);
  if (length < 0 || length >= static_cast<int>(sizeof(path))) {
    OutputDebugStringA("Log file path too long: no log is written\n");
    return false;
  }
  // Deleted so that Init's append mode starts this run's log empty.
  DeleteFileA(path);
  if (!g_LogFile.Init(path, true, false)) return false;
  g_LogFile.Printf("Logging intitialized (with flushing)\n");
  g_LogFile.Printf("Application %s started\n", exePath ? exePath : "");
  return true;
}

void StopLogFile() {
  g_LogFile.Printf("Terminating the log system - END\n");
  g_LogFile.Term();
}
