// The folder opener: the path reaches the desktop's opener as one argument, and only absolute paths do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FolderOpener.h"
#include "platform/Win32Shell.h"

namespace {

TEST(FolderOpener, HandsAnAbsolutePathOverAsOneArgument) {
  std::vector<std::vector<std::string>> started;
  PlatformSetUrlOpenerRecorder(&started);
  EXPECT_TRUE(PlatformOpenFolder("/home/a b/it's; rm -rf $HOME/TycoramaFramewick/"));
  EXPECT_FALSE(PlatformOpenFolder(nullptr));
  EXPECT_FALSE(PlatformOpenFolder(""));
  EXPECT_FALSE(PlatformOpenFolder("relative/folder"));
  EXPECT_FALSE(PlatformOpenFolder("--help"));
  EXPECT_FALSE(PlatformOpenFolder("http://example.invalid/"));
  EXPECT_FALSE(PlatformOpenFolder("/tmp/line\nbreak"));
  PlatformSetUrlOpenerRecorder(nullptr);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "/home/a b/it's; rm -rf $HOME/TycoramaFramewick/"}));
}

}  // namespace
