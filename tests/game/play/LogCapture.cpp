/*
 * Points the global log at a fresh temporary file for a test's lifetime: the constructor restarts
 * g_LogFile on that path and turns logging on, Text reads the file back, and the destructor undoes
 * both and deletes it.
 */
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/core/LogFile.h"
#include "game/app/StartupValues.h"

LogCapture::LogCapture() {
  m_path = testing::TempDir() + "capture_" + std::to_string(std::random_device{}()) + ".log";
  g_LogFile.Term();
  EXPECT_TRUE(g_LogFile.Init(m_path.c_str(), true, false));
  g_StartupValues.loggingOn = true;
}

LogCapture::~LogCapture() {
  g_StartupValues.loggingOn = false;
  g_LogFile.Term();
  std::remove(m_path.c_str());
}

std::string LogCapture::Text() const {
  std::ifstream in(m_path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
