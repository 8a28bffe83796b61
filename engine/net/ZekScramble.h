// Reversible scramblers for server exchanges, saved games and offline score copies.
//
// Text form: n bytes plus a check byte (the XOR of the n bytes) are chained and written as
// 2n + 2 lower-case letters and a zero byte, so they travel in a form value or a settings value.
// Binary form: n bytes chained into n bytes, no check byte.
// The chain runs every byte through the key's two tables and the previous byte's intermediate
// value, so one changed letter changes everything after it and fails the check byte.
//
// Every operation exists twice: with a key index (only 0 exists; any other index is refused) and
// with a key record, which tests use to run the chain on a known key. All of them return false
// (0 for ScrambleBinaryForPost) and leave the output untouched when the arguments or the input
// are bad or the output would not fit.
#pragma once

struct ZekScrambleKey {
  int index;                    // the key index named in a post's prefix
  unsigned char inTable[256];   // a permutation of the byte values
  unsigned char outTable[256];  // a permutation of the byte values
  char alphabets[34];           // 16 letters for a byte's high half, 16 for its low half, then "-"
};

// The project's key, index 0. Saved games and offline score copies depend on it: never change it.
extern const ZekScrambleKey g_ZekScrambleKey;

// Text form of a zero-terminated text (at least one byte). Needs 2n + 4 bytes of output.
bool ScrambleText(const char* text, char* output, int outputSize, int keyIndex);
bool ScrambleText(const char* text, char* output, int outputSize, const ZekScrambleKey& key);
// Text form of length bytes (at least one). Needs 2 * length + 4 bytes of output.
bool ScrambleBuffer(const void* data, int length, char* output, int outputSize, int keyIndex);
bool ScrambleBuffer(const void* data, int length, char* output, int outputSize, const ZekScrambleKey& key);

// Reverse of the text form. The letters are read up to their zero byte; trailing characters other
// than "a" to "z" are ignored, and so is an odd last letter. At least four letters (one data byte)
// are needed. With L letters, UnscrambleText writes L / 2 - 1 bytes and a zero byte (output of at
// least L / 2); UnscrambleBuffer writes L / 2 - 1 bytes (output of at least L / 2 - 1) and stores
// that count in *lengthOut. False when the check byte does not match.
bool UnscrambleText(const char* letters, char* output, int outputSize, int keyIndex);
bool UnscrambleText(const char* letters, char* output, int outputSize, const ZekScrambleKey& key);
bool UnscrambleBuffer(const char* letters, void* output, int outputSize, int* lengthOut, int keyIndex);
bool UnscrambleBuffer(const char* letters, void* output, int outputSize, int* lengthOut, const ZekScrambleKey& key);

// "action=decrypt&type=zekenc1&key=<index>&data=" and the text form of a zero-terminated text.
bool ScrambleForPost(const char* text, char* output, int outputSize, int keyIndex);
bool ScrambleForPost(const char* text, char* output, int outputSize, const ZekScrambleKey& key);
// A zero-terminated reply of at least 16 characters that begins "action=decrypt&": the letters
// after its last "=" are unscrambled as by UnscrambleText.
bool UnscrambleReply(const char* reply, char* output, int outputSize, int keyIndex);
bool UnscrambleReply(const char* reply, char* output, int outputSize, const ZekScrambleKey& key);

// Binary form of length bytes (at least one) into an output of at least length bytes.
bool ScrambleBinary(const void* data, void* output, int length, int outputSize, int keyIndex);
bool ScrambleBinary(const void* data, void* output, int length, int outputSize, const ZekScrambleKey& key);
// "action=decrypt&type=simpbin&key=<index>&data=" and the binary form, without a zero byte.
// Returns the prefix length plus length, 0 on failure.
int ScrambleBinaryForPost(const void* data, void* output, int length, int outputSize, int keyIndex);
int ScrambleBinaryForPost(const void* data, void* output, int length, int outputSize, const ZekScrambleKey& key);
bool UnscrambleBinary(const void* data, void* output, int length, int outputSize, int keyIndex);
bool UnscrambleBinary(const void* data, void* output, int length, int outputSize, const ZekScrambleKey& key);
// A reply of length bytes (at least 16) that begins "action=decrypt&": the bytes after the fourth
// "=" (which must lie within the first 64 bytes) are unscrambled as by UnscrambleBinary.
bool UnscrambleBinaryReply(const void* reply, void* output, int length, int outputSize, int keyIndex);
bool UnscrambleBinaryReply(const void* reply, void* output, int length, int outputSize, const ZekScrambleKey& key);
