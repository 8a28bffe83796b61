#!/usr/bin/env python3
"""Checks that the game's folders include one way and that only the platform layer reaches the machine.

Run from anywhere: python3 tools/layercheck/layercheck.py [--root DIR]
Exits 1, naming each file, line and include, when
- a file of one of the game's layers includes a file of a layer above it. The layers, lowest first:
  game/app <- game/play <- game/playui <- game/screens <- game/main (the entry point and the tables that
  name every module). A test folder's own helpers (tests/game/<layer>/, every file but the *Test.cpp
  cases) follow the layer they mirror; the test cases themselves may include whatever they test;
- a file of engine/, libs/ or game/ includes an SDL, curl or POSIX header (platform/ is the one seam to the
  operating system; tests, benchmarks and tools may use SDL to drive or compare).
No include is excused: where a lower layer must reach a higher one it calls an interface it owns (the play
view), a table the higher one fills (the play-screen modules, the game hooks) or takes a value handed down.
"""

import argparse
import os
import re
import sys

LAYERS = ["game/app", "game/play", "game/playui", "game/screens", "game/main"]
LAYER_ORDER = " <- ".join(LAYERS)
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
# Folders whose files may not reach the operating system themselves.
SEALED_FOLDERS = ("engine/", "libs/", "game/")

# Headers of POSIX (and of the Linux and BSD systems around it) that ISO C and C++ do not have.
POSIX_HEADERS = {
    "aio.h", "alloca.h", "cpio.h", "dirent.h", "dlfcn.h", "endian.h", "err.h", "execinfo.h",
    "fcntl.h", "features.h", "fnmatch.h", "ftw.h", "getopt.h", "glob.h", "grp.h", "iconv.h", "ifaddrs.h",
    "langinfo.h", "libgen.h", "malloc.h", "monetary.h", "mqueue.h", "ndbm.h", "netdb.h", "nl_types.h",
    "paths.h", "poll.h", "pthread.h", "pwd.h", "regex.h", "sched.h", "search.h", "semaphore.h", "spawn.h",
    "strings.h", "syslog.h", "tar.h", "termios.h", "trace.h", "ulimit.h", "unistd.h", "utime.h", "utmpx.h",
    "wordexp.h",
}
POSIX_FOLDERS = ("arpa/", "asm/", "bits/", "linux/", "net/", "netinet/", "sys/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def system_header_kind(name):
    """'SDL', 'curl' or 'POSIX' for a header the sealed folders may not include, else None."""
    if name == "SDL.h" or name.startswith("SDL2/") or re.match(r"SDL_\w+\.h$", name):
        return "SDL"
    if name.startswith("curl/"):
        return "curl"
    if name in POSIX_HEADERS or name.startswith(POSIX_FOLDERS):
        return "POSIX"
    return None


def layer_of(path):
    """The index in LAYERS of a root-relative path of the game's folders or of a test helper, else None.

    A test folder's helper counts as its layer; a test case (*Test.cpp) counts as none."""
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "game" and "/".join(parts[:2]) in LAYERS:
        return LAYERS.index("/".join(parts[:2]))
    if len(parts) >= 4 and parts[0] == "tests" and parts[1] == "game" and "game/" + parts[2] in LAYERS:
        if parts[-1].endswith("Test.cpp"):
            return None
        return LAYERS.index("game/" + parts[2])
    return None


def resolve(root, including, name, quoted=True):
    """The root-relative path an include names: a quoted one beside the including file, else (and an
    angle-bracket one only) from the root or from tests/ (the include folders the build gives), else, for
    a test file, from a game test folder (a test that borrows another folder's fixtures gets that folder
    on its include path); the name as written when none exists."""
    here = os.path.dirname(including)
    bases = ([here] if quoted else []) + ["", "tests"]
    if including.startswith("tests/"):
        bases += ["tests/" + layer for layer in LAYERS]
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return os.path.normpath(name).replace(os.sep, "/")


def source_files(root):
    for top in ("engine", "libs", "game", "tests/game"):
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def find_includes(root):
    """Every offending include: (file, line number, included name, message)."""
    found = []
    for path in source_files(root):
        own = layer_of(path)
        sealed = path.startswith(SEALED_FOLDERS)
        if own is None and not sealed:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                bracket, name = match.groups()
                if sealed:
                    kind = system_header_kind(name)
                    if kind:
                        found.append((path, number, name,
                                      f"{path}:{number}: includes the {kind} header <{name}>; only platform/ "
                                      f"may reach the operating system"))
                        continue
                if own is None:
                    continue
                target = resolve(root, path, name, quoted=bracket == '"')
                theirs = layer_of(target) if not target.endswith("Test.cpp") else None
                if theirs is not None and theirs > own:
                    written = f'"{name}"' if bracket == '"' else f"<{name}>"
                    shown = written if name == target else f"{written} ({target})"
                    found.append((path, number, name,
                                  f"{path}:{number}: includes {shown}: {LAYERS[theirs]} lies above "
                                  f"{LAYERS[own]}"))
    return found


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    args = parser.parse_args(argv)

    faults = [message for _, _, _, message in find_includes(args.root)]
    for fault in faults:
        print(fault)
    if faults:
        print(f"layercheck: {len(faults)} fault(s); the layers, lowest first: {LAYER_ORDER}")
        return 1
    print(f"layercheck: the layers hold ({LAYER_ORDER})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
