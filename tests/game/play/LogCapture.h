// The game's log while one test runs: logging switched on into a file of the test's own, read back whole;
// logging off and the file gone again at the end.
#pragma once

#include <string>

class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every line logged since the capture began.
  std::string Text() const;

private:
  std::string m_path;
};
