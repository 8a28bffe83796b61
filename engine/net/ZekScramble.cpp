/*
 * Scrambles bytes reversibly with one key's two permutation tables and letter alphabets. Chainer
 * runs bytes forward: a byte's position in inTable is complemented, XORed with the previous byte's
 * complemented position, and turned back into a byte through outTable; Unchainer undoes each step
 * in the same order. The text form adds an XOR check byte and writes each chained byte as two
 * letters. Its readers decode letter pairs with LetterDecoder, verify the check in a first pass
 * and write only in a second. Every overload taking an int key index resolves the key through
 * KeyFor, which knows only index 0.
 */
#include "engine/net/ZekScramble.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char kReplyPrefix[] = "action=decrypt&";
constexpr int kReplyPrefixLength = 15;
// A letter outside the alphabet adds 32 to the sum in Byte: an unknown high letter gives (32 * 16
// + low) & 0xFF, i.e. just the low half, e.g. 5 for a low index of 5.
constexpr int kNotInAlphabet = 32;

// The chain forwards: needs where each value stands in the two tables.
struct Chainer {
  // inPos[v] is the index at which inTable holds v. The reverse table is complete only because
  // both tables are permutations.
  uint8_t inPos[256];
  uint8_t outPos[256];
  // The previous byte's complemented position. It starts at 0, so the first byte's chained value
  // depends only on that byte.
  uint8_t t = 0;

  explicit Chainer(const ZekScrambleKey& key) {
    for (int i = 0; i < 256; ++i) {
      inPos[key.inTable[i]] = (uint8_t)i;
      outPos[key.outTable[i]] = (uint8_t)i;
    }
  }
  uint8_t Next(uint8_t b) {
    // Unchainer::Next reverses these three steps: outTable[result] gives back c, c ^ t gives next,
    // and inTable[255 - next] gives b again.
    uint8_t next = (uint8_t)(255 - inPos[b]);
    uint8_t c = (uint8_t)(next ^ t);
    t = next;
    return outPos[c];
  }
};

struct Unchainer {
  const ZekScrambleKey& key;
  uint8_t t = 0;

  explicit Unchainer(const ZekScrambleKey& k) : key(k) {}
  uint8_t Next(uint8_t s) {
    // outTable[s] is the c that Chainer produced. XOR with the previous next recovers this byte's
    // next, which becomes the new state.
    t = (uint8_t)(key.outTable[s] ^ t);
    return key.inTable[255 - t];
  }
};

// Letter pairs back to bytes; a letter outside its alphabet counts as 32.
struct LetterDecoder {
  uint8_t high[256];
  uint8_t low[256];

  explicit LetterDecoder(const ZekScrambleKey& key) {
    std::memset(high, kNotInAlphabet, sizeof high);
    std::memset(low, kNotInAlphabet, sizeof low);
    // Runs downward so that when a letter appears twice in one alphabet, the lower index is
    // written last and wins.
    for (int i = 15; i >= 0; --i) {
      high[(uint8_t)key.alphabets[i]] = (uint8_t)i;
      low[(uint8_t)key.alphabets[16 + i]] = (uint8_t)i;
    }
  }
  uint8_t Byte(const char* pair) const {
    // The mask keeps the result a byte when either half is the out-of-alphabet value 32.
    return (uint8_t)((high[(uint8_t)pair[0]] * 16 + low[(uint8_t)pair[1]]) & 0xFF);
  }
};

// Only key index 0 exists. A null result makes every index-based wrapper return false or 0 without
// touching its output.
const ZekScrambleKey* KeyFor(int keyIndex) { return keyIndex == 0 ? &g_ZekScrambleKey : nullptr; }

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

// The number of letters the unscramblers decode from, after dropping trailing non-letters.
int64_t LetterCount(const char* letters) {
  // Trailing characters that are not letters, such as a line end after a reply, are not counted. A
  // further odd letter is dropped by the later division by two.
  int64_t n = (int64_t)std::strlen(letters);
  while (n > 0 && !IsLetter(letters[n - 1])) --n;
  return n;
}

// Unchains the pairs of the text and tells whether the check byte matches; with out set, also
// writes every byte but the check byte.
bool UnchainPairs(const char* letters, int64_t pairs, const ZekScrambleKey& key, uint8_t* out) {
  LetterDecoder decoder(key);
  Unchainer chain(key);
  uint8_t sum = 0;
  // The last pair is the check byte. XORing every decoded byte, data and check alike, gives 0
  // exactly when the check matches.
  for (int64_t i = 0; i < pairs; ++i) {
    uint8_t b = chain.Next(decoder.Byte(letters + 2 * i));
    sum ^= b;
    if (out && i < pairs - 1) out[i] = b;
  }
  return sum == 0;
}

// Shared by the two text unscramblers: extra = 1 leaves room for the terminating zero.
bool UnscrambleLetters(const char* letters, uint8_t* output, int outputSize, int extra, int* dataLength,
                       const ZekScrambleKey& key) {
  if (!letters || !output || !*letters) return false;
  // Example: ten letters give five pairs, which are four data bytes and the check byte.
  int64_t pairs = LetterCount(letters) / 2;
  // One pair is only the check byte: there is no data to give back.
  if (pairs < 2) return false;
  // With five pairs, UnscrambleText (extra 1) needs at least 5 bytes of output and
  // UnscrambleBuffer at least 4.
  if (outputSize < 0 || (int64_t)outputSize < pairs - 1 + extra) return false;
  // The check runs first with no output, so a text that fails it leaves the caller's buffer
  // untouched.
  if (!UnchainPairs(letters, pairs, key, nullptr)) return false;
  UnchainPairs(letters, pairs, key, output);
  *dataLength = (int)(pairs - 1);
  return true;
}

int PostPrefix(char* out, size_t size, const char* type, int keyIndex) {
  // Returns the prefix length, at most 49 characters even for a negative index, so it fits the
  // 64-byte buffers its callers pass.
  return std::snprintf(out, size, "action=decrypt&type=%s&key=%i&data=", type, keyIndex);
}

}  // namespace

bool ScrambleBuffer(const void* data, int length, char* output, int outputSize, const ZekScrambleKey& key) {
  // n data bytes plus the check byte give 2n + 2 letters and a zero. Example: 3 bytes write 9
  // characters, and the test asks for 10.
  if (!data || !output || length < 1 || (int64_t)outputSize < 2 * (int64_t)length + 4) return false;
  const char* alphabets = key.alphabets;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  Chainer chain(key);
  uint8_t check = 0;
  char* out = output;
  // Runs length + 1 times. The extra last round chains the check byte through the same state as
  // the data bytes.
  for (int i = 0; i <= length; ++i) {
    uint8_t b;
    if (i < length) {
      b = in[i];
      check ^= b;
    } else {
      b = check;
    }
    uint8_t s = chain.Next(b);
    *out++ = alphabets[s >> 4];
    *out++ = alphabets[16 + (s & 15)];
  }
  *out = 0;
  return true;
}

bool ScrambleBuffer(const void* data, int length, char* output, int outputSize, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key && ScrambleBuffer(data, length, output, outputSize, *key);
}

bool ScrambleText(const char* text, char* output, int outputSize, const ZekScrambleKey& key) {
  if (!text) return false;
  size_t n = std::strlen(text);
  // Lengths beyond int are refused rather than truncated by the cast below.
  if (n > (size_t)INT32_MAX) return false;
  return ScrambleBuffer(text, (int)n, output, outputSize, key);
}

bool ScrambleText(const char* text, char* output, int outputSize, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key && ScrambleText(text, output, outputSize, *key);
}

bool UnscrambleText(const char* letters, char* output, int outputSize, const ZekScrambleKey& key) {
  int n = 0;
  if (!UnscrambleLetters(letters, reinterpret_cast<uint8_t*>(output), outputSize, 1, &n, key)) return false;
  // There is room for this zero because UnscrambleLetters was called with extra = 1.
  output[n] = 0;
  return true;
}

bool UnscrambleText(const char* letters, char* output, int outputSize, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key && UnscrambleText(letters, output, outputSize, *key);
}

bool UnscrambleBuffer(const char* letters, void* output, int outputSize, int* lengthOut, const ZekScrambleKey& key) {
  int n = 0;
  if (!lengthOut) return false;
  if (!UnscrambleLetters(letters, static_cast<uint8_t*>(output), outputSize, 0, &n, key)) return false;
  *lengthOut = n;
  return true;
}

bool UnscrambleBuffer(const char* letters, void* output, int outputSize, int* lengthOut, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key && UnscrambleBuffer(letters, output, outputSize, lengthOut, *key);
}

bool ScrambleForPost(const char* text, char* output, int outputSize, const ZekScrambleKey& key) {
  if (!text || !output || outputSize < 0) return false;
  char prefix[64];
  int prefixLength = PostPrefix(prefix, sizeof prefix, "zekenc1", key.index);
  size_t n = std::strlen(text);
  // The whole size is checked before anything is copied, so on failure the output stays untouched.
  if (n < 1 || n > (size_t)INT32_MAX || (int64_t)outputSize < prefixLength + 2 * (int64_t)n + 4) return false;
  std::memcpy(output, prefix, (size_t)prefixLength);
  return ScrambleBuffer(text, (int)n, output + prefixLength, outputSize - prefixLength, key);
}

bool ScrambleForPost(const char* text, char* output, int outputSize, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key && ScrambleForPost(text, output, outputSize, *key);
}

bool UnscrambleReply(const char* reply, char* output, int outputSize, const ZekScrambleKey& key) {
  // At least one character must follow the 15-character prefix.
  if (!reply || std::strlen(reply) < 16 || std::strncmp(reply, kReplyPrefix, kReplyPrefixLength) != 0) return false;
  const char* lastEquals = std::strrchr(reply, '=');
  // The prefix's own "=" lies before position 15, so a reply whose only "=" is in the prefix is
  // refused. The letters start after the last "=".
  if (!lastEquals || lastEquals - reply < kReplyPrefixLength) return false;
  return UnscrambleText(lastEquals + 1, output, outputSize, key);
}

bool UnscrambleReply(const char* reply, char* output, int outputSize, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key && UnscrambleReply(reply, output, outputSize, *key);
}

bool ScrambleBinary(const void* data, void* output, int length, int outputSize, const ZekScrambleKey& key) {
  if (!data || !output || length < 1 || outputSize < length) return false;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  uint8_t* out = static_cast<uint8_t*>(output);
  Chainer chain(key);
  for (int i = 0; i < length; ++i) out[i] = chain.Next(in[i]);
  return true;
}

bool ScrambleBinary(const void* data, void* output, int length, int outputSize, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key && ScrambleBinary(data, output, length, outputSize, *key);
}

int ScrambleBinaryForPost(const void* data, void* output, int length, int outputSize, const ZekScrambleKey& key) {
  if (!data || !output || length < 1) return 0;
  char prefix[64];
  int prefixLength = PostPrefix(prefix, sizeof prefix, "simpbin", key.index);
  // The second test keeps the returned length, prefix plus data, within int.
  if ((int64_t)outputSize < (int64_t)prefixLength + length || (int64_t)prefixLength + length > INT32_MAX) return 0;
  std::memcpy(output, prefix, (size_t)prefixLength);
  if (!ScrambleBinary(data, static_cast<char*>(output) + prefixLength, length, outputSize - prefixLength, key))
    return 0;
  return prefixLength + length;
}

int ScrambleBinaryForPost(const void* data, void* output, int length, int outputSize, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key ? ScrambleBinaryForPost(data, output, length, outputSize, *key) : 0;
}

bool UnscrambleBinary(const void* data, void* output, int length, int outputSize, const ZekScrambleKey& key) {
  if (!data || !output || length < 1 || outputSize < length) return false;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  uint8_t* out = static_cast<uint8_t*>(output);
  Unchainer chain(key);
  for (int i = 0; i < length; ++i) out[i] = chain.Next(in[i]);
  return true;
}

bool UnscrambleBinary(const void* data, void* output, int length, int outputSize, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key && UnscrambleBinary(data, output, length, outputSize, *key);
}

bool UnscrambleBinaryReply(const void* reply, void* output, int length, int outputSize, const ZekScrambleKey& key) {
  if (!reply || length < 16) return false;
  const char* text = static_cast<const char*>(reply);
  if (std::memcmp(text, kReplyPrefix, kReplyPrefixLength) != 0) return false;
  int scanEnd = length < 64 ? length : 64;
  int found = 0;
  for (int i = 0; i < scanEnd; ++i) {
    // The prefix holds one "=", so with this module's own prefix the fourth is the one in "data=",
    // e.g. "action=decrypt&type=simpbin&key=0&data=".
    if (text[i] == '=' && ++found == 4) {
      // Every byte from there to length is taken as scrambled data. There is no terminator in the
      // binary form.
      return UnscrambleBinary(text + i + 1, output, length - (i + 1), outputSize, key);
    }
  }
  return false;
}

bool UnscrambleBinaryReply(const void* reply, void* output, int length, int outputSize, int keyIndex) {
  const ZekScrambleKey* key = KeyFor(keyIndex);
  return key && UnscrambleBinaryReply(reply, output, length, outputSize, *key);
}
