// A folder of its own for one test: made anew under the system's temporary folder with a name no other folder
// there holds (mkdtemp picks it and creates it in one step), so two runs of a test program side by side never
// share a folder, nor remove or fill each other's.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

// "<tag>_XXXXXX" made in the temporary folder; the tag keeps letters, digits, "_" and "-" (others become "-")
// and at most maxTag of them, for paths that must stay short (a socket's address inside the folder).
inline std::filesystem::path MakeRunFolder(const std::string& tag, size_t maxTag = 80) {
  std::string name;
  for (char c : tag.substr(0, maxTag))
    name += std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '-';
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "_XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no folder could be made as " << pattern;
  return pattern;
}

// The same, tagged with the running test's suite and name.
inline std::filesystem::path MakeRunFolderForTest(const std::string& prefix, size_t maxTag = 80) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return MakeRunFolder(prefix + std::string(info->test_suite_name()) + "_" + info->name(), maxTag);
}
