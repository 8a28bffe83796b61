/*
 * Gives each test its own run folder and an ini path inside it, removes the folder after pending
 * profile writes are flushed, and reads the file back either as raw bytes or one value at a time
 * through the profile API.
 */
#include "SettingsFileFixture.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "RunFolder.h"
#include "platform/Win32Profile.h"

void SettingsFileTest::SetUp() {
  folder = MakeRunFolderForTest("zek_settings_");
  file = (folder / "TycoramaFramewick.ini").string();
}

void SettingsFileTest::TearDown() {
  // Nothing queued for the writer thread may land in the next test's folder.
  FlushPrivateProfileWrites(nullptr);
  std::filesystem::remove_all(folder);
}

// Binary mode writes the text byte for byte, with no newline translation, so tests control the
// exact file contents.
void SettingsFileTest::WriteFile(const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::string SettingsFileTest::ReadFile() const {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string SettingsFileTest::Get(const char* section, const char* key, const char* def) const {
  // Get returns the buffer up to its first null, so a value is seen only as far as these 8192
  // chars hold it.
  std::vector<char> out(8192);
  GetPrivateProfileStringA(section, key, def, out.data(), (DWORD)out.size(), file.c_str());
  return out.data();
}
