#!/usr/bin/env python3
"""The layering check run on small trees: each case writes a few files and reads the checker's verdict.

Usage: layercheck_test.py PATH/TO/layercheck.py"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = None

# A tree that keeps every rule: each layer includes its own folder and those below, the platform layer
# and the tests use SDL, the engine uses the C and C++ headers and the libraries it links.
CLEAN = {
    "game/app/Service.h": "#pragma once\n",
    "game/play/Sim.h": '#include "game/app/Service.h"\n',
    "game/play/Sim.cpp": '#include "Sim.h"\n#include "game/app/Service.h"\n',
    "game/playui/Bar.h": '#include "game/play/Sim.h"\n',
    "game/screens/Menu.h": '#include "game/playui/Bar.h"\n#include "game/app/Service.h"\n',
    "game/main/Main.cpp": '#include "game/screens/Menu.h"\n#include "game/play/Sim.h"\n',
    "engine/core/Util.cpp": "#include <cstdio>\n#include <csignal>\n#include <zlib.h>\n#include <png.h>\n",
    "platform/Window.cpp": "#include <SDL.h>\n#include <unistd.h>\n#include <curl/curl.h>\n",
    "tests/game/app/AppFixture.h": '#include "game/app/Service.h"\n',
    "tests/game/play/SimFixture.cpp": '#include "SimFixture.h"\n#include "../app/AppFixture.h"\n',
    "tests/game/play/SimFixture.h": '#include "game/play/Sim.h"\n',
    # A test case may include whatever it tests, and SDL to drive it.
    "tests/game/app/ServiceTest.cpp": '#include <SDL.h>\n#include "game/screens/Menu.h"\n',
    "tests/game/main/RouteDriver.cpp": '#include "game/screens/Menu.h"\n#include "game/main/Main.cpp"\n',
}


def run(files):
    """The checker's exit status and output on a tree of the clean files plus `files`."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**CLEAN, **files}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, "--root", root],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        status, out = run({})
        self.assertEqual(status, 0, out)

    def test_an_upward_include_fails_naming_the_file_line_and_include(self):
        cases = [
            ("game/app/Options.cpp", "game/play/Sim.h", "game/play lies above game/app"),
            ("game/play/Rules.cpp", "game/playui/Bar.h", "game/playui lies above game/play"),
            ("game/play/Rules.h", "game/screens/Menu.h", "game/screens lies above game/play"),
            ("game/playui/Tips.cpp", "game/screens/Menu.h", "game/screens lies above game/playui"),
            ("game/screens/Title.cpp", "game/main/Main.cpp", "game/main lies above game/screens"),
            ("game/app/Startup.cpp", "game/main/Main.cpp", "game/main lies above game/app"),
            # A test folder's helper, through the folder the build gives the tests.
            ("tests/game/app/Driver.cpp", "game/play/SimFixture.h", "game/play lies above game/app"),
        ]
        # Quoted, and in angle brackets (read from the build's include folders only).
        for written in ('"{}"', "<{}>"):
            for path, include, why in cases:
                shown = written.format(include)
                with self.subTest(path=path, include=shown):
                    status, out = run({path: f"#include <cstdio>\n\n#include {shown}\n"})
                    self.assertEqual(status, 1, out)
                    self.assertIn(f"{path}:3: includes {shown}", out)
                    self.assertIn(why, out)

    def test_a_folder_relative_include_is_read_as_the_file_it_names(self):
        status, out = run({"game/app/Scores.cpp": '#include "../play/Sim.h"\n'})
        self.assertEqual(status, 1, out)
        self.assertIn('game/app/Scores.cpp:1: includes "../play/Sim.h" (game/play/Sim.h)', out)

    def test_sdl_curl_and_posix_headers_fail_outside_the_platform_layer(self):
        cases = [
            ("engine/core/Clock.cpp", "SDL.h", "SDL"),
            ("engine/graphics/Scene.cpp", "SDL2/SDL_video.h", "SDL"),
            ("libs/DSndMgr/Mixer.cpp", "SDL_audio.h", "SDL"),
            ("engine/net/Post.cpp", "curl/curl.h", "curl"),
            ("game/app/Files.cpp", "unistd.h", "POSIX"),
            ("game/play/Stat.cpp", "sys/stat.h", "POSIX"),
            ("libs/DDrawMgr/Surf.cpp", "strings.h", "POSIX"),
            ("engine/core/Thread.h", "pthread.h", "POSIX"),
            ("game/screens/Net.cpp", "netinet/in.h", "POSIX"),
        ]
        for path, header, kind in cases:
            with self.subTest(path=path, header=header):
                status, out = run({path: f"#include <cstdint>\n#include <{header}>\n"})
                self.assertEqual(status, 1, out)
                self.assertIn(f"{path}:2: includes the {kind} header <{header}>", out)

    def test_a_test_helper_follows_the_layer_it_mirrors(self):
        status, out = run({"tests/game/play/LevelFixture.cpp": '#include "game/playui/Bar.h"\n'})
        self.assertEqual(status, 1, out)
        self.assertIn('tests/game/play/LevelFixture.cpp:1: includes "game/playui/Bar.h"', out)
        # A helper of a lower test folder may not reach the helpers of a higher one either.
        status, out = run({"tests/game/app/Route.h": '#include "../play/SimFixture.h"\n'})
        self.assertEqual(status, 1, out)
        self.assertIn("tests/game/play/SimFixture.h): game/play lies above game/app", out)
        # Nor one whose folder the build puts on the include path of a borrowing test folder.
        status, out = run({"tests/game/app/Driver.cpp": '#include "SimFixture.h"\n'})
        self.assertEqual(status, 1, out)
        self.assertIn('tests/game/app/Driver.cpp:1: includes "SimFixture.h" (tests/game/play/SimFixture.h)', out)
        # A test case is not a helper.
        status, out = run({"tests/game/play/LevelTest.cpp": '#include "game/playui/Bar.h"\n'})
        self.assertEqual(status, 0, out)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    CHECKER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
