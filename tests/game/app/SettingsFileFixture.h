// A settings file in a fresh temporary folder per test, with readers for what the tests check.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class SettingsFileTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  void WriteFile(const std::string& text);
  std::string ReadFile() const;
  std::string Get(const char* section, const char* key, const char* def = "<missing>") const;

  std::filesystem::path folder;
  std::string file;
};
