// scrambler: the game's text and binary scramblers from the command line, with the project's key.
//
//   scrambler text STRING          scrambled letters of STRING's bytes, and a newline
//   scrambler untext LETTERS       the unscrambled bytes (exit status 1 when malformed or the check fails)
//   scrambler textfile FILE        scrambled letters of the file's bytes, and a newline
//   scrambler untextfile FILE      the bytes unscrambled from the letters in the file
//   scrambler binary STRING        binary form of STRING's bytes as hex, and a newline
//   scrambler unbinary HEX         the bytes unscrambled from hex binary form
//   scrambler binaryfile FILE      binary form of the file's bytes, raw
//   scrambler unbinaryfile FILE    the bytes unscrambled from a raw binary-form file
//   scrambler post STRING          STRING wrapped for a post (text form), and a newline
//   scrambler postfile FILE        the file wrapped for a post (text form), and a newline
//   scrambler postbinary FILE      the file wrapped for a post (binary form), raw
//   scrambler unreply REPLY        the bytes of a text-form reply
//   scrambler unreplyfile FILE     the bytes of a text-form reply kept in a file
//   scrambler unbinaryreply FILE   the bytes of a binary-form reply kept in a file
//   scrambler key                  input table and output table as hex bytes (one line each), then the alphabets
//   scrambler genkey SEED          C++ source of a new key drawn from SEED
//   scrambler savecheck FILE       a saved game checked as the game loads it: "size N", "version N",
//                                  "mode N" and "snapshot N" (its length), each line once its check was
//                                  reached; exit status 1 with the reason when a check fails
#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/net/ZekScramble.h"
#include "game/app/SaveGame.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: scrambler text STRING | untext LETTERS | textfile FILE | untextfile FILE |\n"
               "                 binary STRING | unbinary HEX | binaryfile FILE | unbinaryfile FILE |\n"
               "                 post STRING | postfile FILE | postbinary FILE | unreply REPLY |\n"
               "                 unreplyfile FILE | unbinaryreply FILE | key | genkey SEED |\n"
               "                 savecheck FILE\n");
  return 2;
}

// The largest input any verb takes: twice it in letters, and a little more, still fits an int.
constexpr size_t kMaxInputBytes = static_cast<size_t>(INT32_MAX / 2 - 64);

bool FitsInt(size_t n) { return n <= kMaxInputBytes; }

// The whole file, refused with a message when it holds more than kMaxInputBytes (its size is asked
// first, and the read stops one byte past the limit, so an endless or huge input is never taken in).
bool ReadFile(const char* path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "scrambler: cannot read %s\n", path);
    return false;
  }
  auto TooLarge = [&]() {
    std::fprintf(stderr, "scrambler: %s is larger than the scrambler's limit of %zu bytes\n", path, kMaxInputBytes);
    return false;
  };
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > 0 && static_cast<uint64_t>(size) > kMaxInputBytes) return TooLarge();
  in.clear();
  in.seekg(0, std::ios::beg);
  out->clear();
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    out->append(buffer, static_cast<size_t>(in.gcount()));
    if (out->size() > kMaxInputBytes) {
      out->clear();
      return TooLarge();
    }
  }
  return true;
}

void WriteBytes(const void* data, size_t n) { std::fwrite(data, 1, n, stdout); }

int Malformed(const char* what) {
  std::fprintf(stderr, "scrambler: %s\n", what);
  return 1;
}

int Text(const std::string& data) {
  if (data.empty() || !FitsInt(data.size())) return Malformed("nothing to scramble");
  std::vector<char> out(2 * data.size() + 4);
  if (!ScrambleBuffer(data.data(), (int)data.size(), out.data(), (int)out.size(), 0)) return Malformed("scramble failed");
  std::printf("%s\n", out.data());
  return 0;
}

int Untext(const std::string& letters) {
  std::vector<char> out(letters.size() / 2 + 1);
  int n = 0;
  if (!UnscrambleBuffer(letters.c_str(), out.data(), (int)out.size(), &n, 0))
    return Malformed("malformed letters or failed check");
  WriteBytes(out.data(), (size_t)n);
  return 0;
}

int Binary(const std::string& data, bool hex) {
  if (data.empty() || !FitsInt(data.size())) return Malformed("nothing to scramble");
  std::vector<unsigned char> out(data.size());
  if (!ScrambleBinary(data.data(), out.data(), (int)data.size(), (int)out.size(), 0)) return Malformed("scramble failed");
  if (!hex) {
    WriteBytes(out.data(), out.size());
    return 0;
  }
  for (unsigned char b : out) std::printf("%02x", b);
  std::printf("\n");
  return 0;
}

bool FromHex(const std::string& hex, std::string* out) {
  std::string digits;
  for (char c : hex)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') digits += c;
  if (digits.size() % 2) return false;
  for (size_t i = 0; i < digits.size(); i += 2) {
    char pair[3] = {digits[i], digits[i + 1], 0};
    char* end = nullptr;
    long v = std::strtol(pair, &end, 16);
    if (*end) return false;
    out->push_back((char)v);
  }
  return true;
}

int Unbinary(const std::string& data) {
  if (data.empty() || !FitsInt(data.size())) return Malformed("nothing to unscramble");
  std::vector<unsigned char> out(data.size());
  if (!UnscrambleBinary(data.data(), out.data(), (int)data.size(), (int)out.size(), 0))
    return Malformed("unscramble failed");
  WriteBytes(out.data(), out.size());
  return 0;
}

int Post(const std::string& text) {
  // The post form takes a zero-terminated text: the body ends at its first zero byte.
  std::string body(text.c_str());
  if (body.empty() || !FitsInt(body.size())) return Malformed("nothing to scramble");
  std::vector<char> out(2 * body.size() + 64);
  if (!ScrambleForPost(body.c_str(), out.data(), (int)out.size(), 0)) return Malformed("scramble failed");
  std::printf("%s\n", out.data());
  return 0;
}

int PostBinary(const std::string& data) {
  if (data.empty() || !FitsInt(data.size())) return Malformed("nothing to scramble");
  std::vector<char> out(data.size() + 64);
  int n = ScrambleBinaryForPost(data.data(), out.data(), (int)data.size(), (int)out.size(), 0);
  if (n == 0) return Malformed("scramble failed");
  WriteBytes(out.data(), (size_t)n);
  return 0;
}

int Unreply(const std::string& reply) {
  std::vector<char> out(reply.size() / 2 + 1);
  if (!UnscrambleReply(reply.c_str(), out.data(), (int)out.size(), 0))
    return Malformed("not a scrambled reply, or failed check");
  WriteBytes(out.data(), std::strlen(out.data()));
  return 0;
}

int UnbinaryReply(const std::string& reply) {
  if (!FitsInt(reply.size())) return Malformed("reply too large");
  std::vector<char> out(reply.size() + 1);
  int length = (int)reply.size();
  if (!UnscrambleBinaryReply(reply.data(), out.data(), length, (int)out.size(), 0))
    return Malformed("not a scrambled binary reply");
  // The data is what follows the fourth "=" within the first 64 bytes.
  int found = 0, start = 0;
  for (int i = 0; i < length && i < 64; ++i) {
    if (reply[(size_t)i] == '=' && ++found == 4) {
      start = i + 1;
      break;
    }
  }
  WriteBytes(out.data(), (size_t)(length - start));
  return 0;
}

int Key() {
  const ZekScrambleKey& key = g_ZekScrambleKey;
  for (int i = 0; i < 256; ++i) std::printf(i ? " %02x" : "%02x", key.inTable[i]);
  std::printf("\n");
  for (int i = 0; i < 256; ++i) std::printf(i ? " %02x" : "%02x", key.outTable[i]);
  std::printf("\n%s\n", key.alphabets);
  return 0;
}

// splitmix64: a fixed, portable sequence, so a seed always gives the same key.
struct Draw {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n) without modulo bias.
  uint32_t Below(uint32_t n) {
    uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t v;
    do v = Next();
    while (v >= limit);
    return (uint32_t)(v % n);
  }
};

template <typename T>
void Shuffle(T* items, uint32_t n, Draw& draw) {
  for (uint32_t i = n - 1; i > 0; --i) {
    uint32_t j = draw.Below(i + 1);
    T tmp = items[i];
    items[i] = items[j];
    items[j] = tmp;
  }
}

int GenKey(const char* seedText) {
  char* end = nullptr;
  uint64_t seed = std::strtoull(seedText, &end, 0);
  if (!*seedText || *end) return Malformed("the seed must be a number");
  Draw draw{seed};
  unsigned char in[256], out[256];
  for (int i = 0; i < 256; ++i) in[i] = out[i] = (unsigned char)i;
  Shuffle(in, 256, draw);
  Shuffle(out, 256, draw);
  char letters[26];
  std::string alphabets;
  for (int half = 0; half < 2; ++half) {
    for (int i = 0; i < 26; ++i) letters[i] = (char)('a' + i);
    Shuffle(letters, 26, draw);
    alphabets.append(letters, 16);
  }
  alphabets += "-";
  std::printf("// The project's scrambling key, drawn once by \"scrambler genkey %s\".\n", seedText);
  std::printf("// Saved games and offline score copies are readable only with it: never change it.\n");
  std::printf("#include \"engine/net/ZekScramble.h\"\n\n");
  std::printf("const ZekScrambleKey g_ZekScrambleKey = {\n    0,\n");
  // Nested braces per row keep the table readable; aggregate initialisation flattens them.
  std::printf("    {\n");
  for (int row = 0; row < 16; ++row) {
    std::printf("        ");
    for (int i = 0; i < 16; ++i) std::printf(i ? ", 0x%02x" : "0x%02x", in[row * 16 + i]);
    std::printf(",\n");
  }
  std::printf("    },\n    {\n");
  for (int row = 0; row < 16; ++row) {
    std::printf("        ");
    for (int i = 0; i < 16; ++i) std::printf(i ? ", 0x%02x" : "0x%02x", out[row * 16 + i]);
    std::printf(",\n");
  }
  std::printf("    },\n    \"%s\",\n};\n", alphabets.c_str());
  return 0;
}

// Only the image's bytes are read, however large the file is: the game reads no more either.
int SaveCheck(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    std::fprintf(stderr, "scrambler: cannot read %s\n", path);
    return 1;
  }
  const std::streamoff fileSize = in.tellg();
  if (fileSize < 0) return Malformed("cannot tell the file's size");
  const size_t want = std::min<size_t>(static_cast<size_t>(fileSize), CSavedGames::kImageSize);
  std::vector<BYTE> image(want);
  in.seekg(0);
  if (want && !in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(want)))
    return Malformed("cannot read the file");
  std::vector<BYTE> snapshot(CSavedGames::kImageSize);
  int version = 0, mode = 0, length = 0;
  const SaveImageStatus status = CheckSaveImage(image.data(), want, snapshot.data(), &version, &mode, &length);
  std::printf("size %lld\n", static_cast<long long>(fileSize));
  if (status == SaveImageStatus::kShortRead)
    return Malformed("short save file: the game reads 210000 bytes");
  std::printf("version %d\n", version);
  if (status == SaveImageStatus::kVersionMismatch) return Malformed("version mismatch: the game reads version 31");
  std::printf("mode %d\n", status == SaveImageStatus::kInvalidMode ? image[CSavedGames::kModeOffset] : mode);
  if (status == SaveImageStatus::kInvalidMode) return Malformed("invalid game mode: 0 or 1 expected");
  if (status == SaveImageStatus::kDecryptFailed) return Malformed("unable to decrypt the save data");
  std::printf("snapshot %d\n", length);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string verb = argv[1];
  if (verb == "key" && argc == 2) return Key();
  if (argc != 3) return Usage();
  std::string arg = argv[2];
  std::string file;
  if (verb == "text") return Text(arg);
  if (verb == "untext") return Untext(arg);
  if (verb == "binary") return Binary(arg, true);
  if (verb == "unbinary") {
    std::string bytes;
    if (!FromHex(arg, &bytes)) return Malformed("not hex");
    return Unbinary(bytes);
  }
  if (verb == "post") return Post(arg);
  if (verb == "unreply") return Unreply(arg);
  if (verb == "genkey") return GenKey(argv[2]);
  if (verb == "savecheck") return SaveCheck(argv[2]);
  bool isFileVerb = verb == "textfile" || verb == "untextfile" || verb == "binaryfile" || verb == "unbinaryfile" ||
                    verb == "postfile" || verb == "postbinary" || verb == "unreplyfile" || verb == "unbinaryreply";
  if (!isFileVerb) return Usage();
  if (!ReadFile(argv[2], &file)) return 1;
  if (verb == "textfile") return Text(file);
  if (verb == "untextfile") return Untext(file);
  if (verb == "binaryfile") return Binary(file, false);
  if (verb == "unbinaryfile") return Unbinary(file);
  if (verb == "postfile") return Post(file);
  if (verb == "postbinary") return PostBinary(file);
  if (verb == "unreplyfile") return Unreply(file);
  return UnbinaryReply(file);
}
