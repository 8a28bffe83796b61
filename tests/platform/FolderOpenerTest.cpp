// The folder opener: the resolved path reaches the desktop's opener as one argument, and only absolute
// paths do.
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
  EXPECT_FALSE(PlatformOpenFolder("relative\\folder\\"));
  EXPECT_TRUE(PlatformOpenFolder("/no-such-root\\Vantrel\\TycoramaFramewick\\"));
  PlatformSetUrlOpenerRecorder(nullptr);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "/home/a b/it's; rm -rf $HOME/TycoramaFramewick/"}));
  // Game paths use either separator; the opener gets the system's.
  EXPECT_EQ(started[1], (std::vector<std::string>{"xdg-open", "/no-such-root/Vantrel/TycoramaFramewick/"}));
}

}  // namespace
