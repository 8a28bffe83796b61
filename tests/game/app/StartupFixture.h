// The whole game started as the entry starts it, in this process, on a folder laid out per test: an
// executable folder holding the main archive (a link to the shipped data), an application-data folder
// standing in for the common one, the desktop 1280×1024, system boxes scripted, debugger lines captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace startup_test {

// The shipped data set as the build assembles it (ZEK_DATA_REZ: the folder beside the executable).
std::filesystem::path ShippedData();
// The build tree's game folder (the executable's, with the staged data link), found from this test
// program's own path (<build>/tests/game/app/<test>).
std::filesystem::path BuildGameFolder();

// Reads a whole file; empty when missing.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& text);
// Whether each text occurs in `text` after the one before it; on failure the first one missing.
bool ContainsInOrder(const std::string& text, const std::vector<std::string>& parts, std::string* missing);

class StartupFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Where the data folder lands with the application-data folder in place.
  std::filesystem::path DataFolder() const;
  std::filesystem::path SettingsFile() const { return DataFolder() / "TycoramaFramewick.ini"; }
  std::filesystem::path LogFile() const { return DataFolder() / "TycoramaFramewick.log"; }
  // Writes the settings file (its folder made first).
  void WriteSettings(const std::string& text);
  // A loose file beside the executable.
  void WriteLoose(const std::string& name, const std::string& text);
  // Points the executable's path into another folder (which holds the staged data itself).
  void UseExecutableFolder(const std::filesystem::path& folder);

  // The application started as the entry does (windowed flags with a menu); true when the game manager's
  // start-up succeeded.
  bool StartGame(const char* commandLine = "");
  // The application ended (window destroyed, game manager terminated).
  void StopGame();
  // The current state's id, -1 without one.
  int CurrentStateId() const;

  std::filesystem::path root;
  std::filesystem::path exeFolder;
  std::filesystem::path appData;
  // The working folder the test started in, put back at the end.
  std::filesystem::path startFolder;
  std::vector<std::string> debugLines;
  bool started = false;
};

}  // namespace startup_test
