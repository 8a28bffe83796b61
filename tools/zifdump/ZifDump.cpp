// zifdump: prints an info file as the engine parsed it, or answers one lookup on it.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "platform/Win32File.h"

namespace {

// Shared by --help, which prints it to stdout and exits 0, and by every usage error, which prints
// it to stderr.
const char kUsage[] =
    "usage: zifdump [--rez ARCHIVE] [--filter SUBFILE] FILE [--get TYPE [SELNAME SELVALUE] NAME]\n"
    "\n"
    "Loads FILE as the game does and prints every type, block and entry in the engine's dump format.\n"
    "\n"
    "  FILE            an info file on disk (any letter case, \"\\\" or \"/\" between parts), or with\n"
    "                  --rez a file path inside the archive, such as INFO\\BUILD.ZIF\n"
    "  --rez ARCHIVE   read FILE from this archive: a .rez file or a folder read as one\n"
    "  --filter NAME   FILE is a meta file: load only its sub-file NAME (\"\" for the unnamed parts).\n"
    "                  Sub-file names in the meta file are read after escapes, so the line\n"
    "                  [[info\\\\lang-english.zif]] (doubled backslash) names info\\lang-english.zif,\n"
    "                  while a single backslash gives \"infolang-english.zif\", which never matches.\n"
    "  --get ...       instead of the dump, print the GetString, GetInt and GetBool answers for entry\n"
    "                  NAME of type TYPE, in the first block whose entry SELNAME equals SELVALUE when\n"
    "                  a selection is given, else in the first block of the type\n"
    "\n"
    "Exit status: 0 when the file loaded, 1 when the load failed, 2 for a usage error.\n";

// Returns 2 so that main can pass it straight back as the usage-error exit status.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Line sink for FormatDump: it ignores the context pointer and writes each line exactly as given,
// adding no newline of its own.
void EmitToStdout(void*, const char* line) { std::fputs(line, stdout); }

// An empty sub-file name cannot go through Load (an empty name fails there), so the meta file's text is
// read here and parsed with the empty filter.
bool LoadUnnamedParts(CZekInfo* info, const char* file, CRezFileSource* source) {
  bool loaded = false;
  if (source) {
    void* data = nullptr;
    // Stays -1 unless Read succeeds and sets the size.
    int32_t size = -1;
    if (source->Read(file, &data, &size, nullptr, nullptr) && data)
      loaded = info->Load(static_cast<const char*>(data), size, "");
    // Runs after the parse whether or not it succeeded.
    CRezFileSource::FreeData(data);
  } else if (FILE* f = PlatformOpenFile(file, "rb")) {
    long length = -1;
    // Seeking to the end and asking ftell gives the byte length, or -1 when either step fails.
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    char* text = nullptr;
    // Load takes an int32_t size, so the length must fit in one; an empty file gets no buffer and
    // counts as a failed load.
    if (length > 0 && length < INT32_MAX && std::fseek(f, 0, SEEK_SET) == 0)
      text = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
    // A short read leaves loaded false.
    if (text && std::fread(text, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length))
      loaded = info->Load(text, static_cast<int32_t>(length), "");
    // free(nullptr) does nothing, so this cleanup is correct on every path above.
    std::free(text);
    std::fclose(f);
  }
  return loaded;
}

}  // namespace

int main(int argc, char** argv) {
  const char* archive = nullptr;
  const char* filter = nullptr;
  const char* file = nullptr;
  const char* type = nullptr;
  const char* selName = nullptr;
  const char* selValue = nullptr;
  const char* name = nullptr;
  bool get = false;

  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (std::strcmp(arg, "--rez") == 0 && i + 1 < argc) {
      archive = argv[++i];
    } else if (std::strcmp(arg, "--filter") == 0 && i + 1 < argc) {
      filter = argv[++i];
    } else if (std::strcmp(arg, "--get") == 0) {
      // --get must end the command line; rest counts the arguments after it. For "zifdump F --get
      // T N", argc is 5 and i is 2, so rest is 2.
      int rest = argc - i - 1;
      if (rest == 2) {
        type = argv[i + 1];
        name = argv[i + 2];
      } else if (rest == 4) {
        type = argv[i + 1];
        selName = argv[i + 2];
        selValue = argv[i + 3];
        name = argv[i + 4];
      } else {
        return Usage();
      }
      get = true;
      break;
    } else if (arg[0] == '-' && arg[1] == '-') {
      return Usage();
    } else if (!file) {
      file = arg;
    } else {
      return Usage();
    }
  }
  if (!file) return Usage();

  CRezMgr rezMgr;
  CRezFileSource source(&rezMgr);
  if (archive && !rezMgr.Open(archive)) {
    std::fprintf(stderr, "zifdump: cannot open archive %s\n", archive);
    return 1;
  }

  CZekInfo info;
  // A null source makes Load read FILE from disk.
  CRezFileSource* from = archive ? &source : nullptr;
  bool loaded;
  // Only an empty filter string takes this path; a missing --filter leaves filter null.
  if (filter && !filter[0])
    loaded = LoadUnnamedParts(&info, file, from);
  else if (filter)
    loaded = info.Load(filter, from, file);  // the sub-file's name, with the meta file as the text to read
  else
    loaded = info.Load(file, from, nullptr);
  if (!loaded) {
    std::fprintf(stderr, "zifdump: cannot load %s\n", file);
    return 1;
  }

  if (!get) {
    info.FormatDump(EmitToStdout, nullptr);
    return 0;
  }

  // Two different defaults tell a real answer from a default.
  const char* s = info.GetString(type, selName, selValue, name, nullptr);
  // A found entry gives the same answer for both defaults, for example 7 and 7, while a missing
  // one returns each default, 0 and 1, and so the two differ.
  int32_t i0 = info.GetInt(type, selName, selValue, name, 0);
  int32_t i1 = info.GetInt(type, selName, selValue, name, 1);
  bool b0 = info.GetBool(type, selName, selValue, name, false);
  bool b1 = info.GetBool(type, selName, selValue, name, true);
  if (s)
    std::printf("GetString: %s\n", s);
  else
    std::printf("GetString: (default)\n");
  if (i0 == i1)
    std::printf("GetInt: %d\n", i0);
  else
    std::printf("GetInt: (default)\n");
  if (b0 == b1)
    std::printf("GetBool: %s\n", b0 ? "true" : "false");
  else
    std::printf("GetBool: (default)\n");
  // The exit status is 0 even when every lookup fell back to its default.
  return 0;
}
