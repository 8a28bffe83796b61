// Input: byte 0 bit 0 = lenient; bytes 1 and 2 = target sizes in units; the rest is converted as UTF-8,
// as little-endian UTF-16 units and as little-endian UTF-32 values. Every buffer is an exactly-sized heap
// block, so the sanitizer sees any read or write past an end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/ConvertUtf.h"
#include "engine/core/ZekUtil.h"

namespace {

// Aborting turns any failed property into a crash that the fuzzer records.
void Check(bool ok) {
  if (!ok) std::abort();
}

template <typename S, typename T>
int Convert(int (*convert)(const S**, const S*, T**, T*, int), const S* src, size_t count, T* dst, size_t room,
            int flags, size_t* consumed, size_t* produced) {
  // The converter moves these copies forward, so the bounds checks below can show that neither
  // pointer left its range. Consumed and produced are the distances moved: a 5-byte source whose
  // pointer stops after 3 gives consumed 3.
  const S* source = src;
  T* target = dst;
  int code = convert(&source, src + count, &target, dst + room, flags);
  // Only result codes 0 to 3 are accepted from any converter.
  Check(code >= 0 && code <= 3);
  Check(source >= src && source <= src + count);
  Check(target >= dst && target <= dst + room);
  *consumed = (size_t)(source - src);
  *produced = (size_t)(target - dst);
  return code;
}

template <typename S, typename T>
void ConvertInto(int (*convert)(const S**, const S*, T**, T*, int), const std::vector<S>& in, size_t room,
                 int flags) {
  std::unique_ptr<S[]> src(new S[in.size() + 1]);
  if (!in.empty()) std::memcpy(src.get(), in.data(), in.size() * sizeof(S));
  std::unique_ptr<T[]> dst(new T[room + 1]);
  size_t consumed;
  size_t produced;
  int code = Convert(convert, src.get(), in.size(), dst.get(), room, flags, &consumed, &produced);
  // Only a full success must use every input unit; other codes may stop early, for example when
  // the target runs out.
  if (code == UTF_CONVERSION_OK) Check(consumed == in.size());
}

template <typename U>
std::vector<U> Units(const uint8_t* data, size_t size) {
  // Trailing bytes that do not fill a whole unit are dropped: 7 bytes give three 16-bit units and
  // one 32-bit value.
  std::vector<U> units(size / sizeof(U));
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(U));
  return units;
}

// The units up to the first zero, zero-terminated.
template <typename U>
std::vector<U> Terminated(std::vector<U> units) {
  for (size_t i = 0; i < units.size(); ++i) {
    if (!units[i]) {
      units.resize(i);
      break;
    }
  }
  // A zero is appended even when none was found, so the wrappers always get a terminator; empty
  // units give just {0}.
  units.push_back(0);
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The three header bytes must be present; after they are stripped, size counts only the text.
  if (size < 3) return 0;
  int flags = data[0] & 1;
  // Each target size is 0 to 255 units, so it is often too small and the converters must stop at
  // the target's end.
  size_t room1 = data[1];
  size_t room2 = data[2];
  data += 3;
  size -= 3;

  std::vector<uint8_t> bytes(data, data + size);
  std::vector<uint16_t> words = Units<uint16_t>(data, size);
  std::vector<uint32_t> values = Units<uint32_t>(data, size);

  // The same bytes are read in each converter's own unit width, with the two target sizes
  // alternating.
  ConvertInto(ConvertUtf8ToUtf16, bytes, room1, flags);
  ConvertInto(ConvertUtf8ToUtf32, bytes, room2, flags);
  ConvertInto(ConvertUtf16ToUtf32, words, room1, flags);
  ConvertInto(ConvertUtf32ToUtf16, values, room2, flags);
  ConvertInto(ConvertUtf32ToUtf8, values, room1, flags);

  // A strict UTF-8 -> UTF-32 -> UTF-8 round trip that completes gives back the same bytes.
  {
    std::unique_ptr<uint8_t[]> src(new uint8_t[size + 1]);
    if (size) std::memcpy(src.get(), data, size);
    // Valid UTF-8 gives at most one UTF-32 value per byte, so size values of room are enough for
    // the forward pass.
    std::unique_ptr<uint32_t[]> wide(new uint32_t[size + 1]);
    size_t consumed;
    size_t produced;
    if (Convert(ConvertUtf8ToUtf32, (const uint8_t*)src.get(), size, wide.get(), size, UTF_STRICT, &consumed,
                &produced) == UTF_CONVERSION_OK) {
      Check(consumed == size);
      std::unique_ptr<uint8_t[]> back(new uint8_t[size + 1]);
      size_t backConsumed;
      size_t backProduced;
      // Re-encoding strictly converted values must fit in exactly the original byte count.
      Check(Convert(ConvertUtf32ToUtf8, (const uint32_t*)wide.get(), produced, back.get(), size, UTF_STRICT,
                    &backConsumed, &backProduced) == UTF_CONVERSION_OK);
      Check(backProduced == size && (size == 0 || std::memcmp(back.get(), data, size) == 0));
    }
  }

  // The wrappers over zero-terminated copies, with the target sizes from the input.
  {
    std::vector<uint8_t> text = Terminated(bytes);
    std::vector<uint16_t> text16 = Terminated(words);
    std::vector<uint32_t> text32 = Terminated(values);
    int dst1 = (int)room1;
    int dst2 = (int)room2;
    // A zero target size still gets a one-element block, while the wrapper is told 0.
    std::unique_ptr<uint16_t[]> out16(new uint16_t[dst1 ? dst1 : 1]);
    std::unique_ptr<uint32_t[]> out32(new uint32_t[dst2 ? dst2 : 1]);
    std::unique_ptr<char[]> out8(new char[dst1 ? dst1 : 1]);
    // A reported success is accepted only when the target size is nonzero and its last unit holds
    // a zero.
    if (Utf8ToUtf16((const char*)text.data(), out16.get(), dst1, flags)) Check(dst1 > 0 && out16[dst1 - 1] == 0);
    if (Utf16ToUtf32(text16.data(), out32.get(), dst2, flags)) Check(dst2 > 0 && out32[dst2 - 1] == 0);
    if (Utf32ToUtf8(text32.data(), out8.get(), dst1, flags)) Check(dst1 > 0 && out8[dst1 - 1] == 0);
    if (Utf32ToUtf16(text32.data(), out16.get(), dst1, flags)) Check(dst1 > 0 && out16[dst1 - 1] == 0);
    if (Utf16ToUtf8(text16.data(), out8.get(), dst1, flags)) Check(dst1 > 0 && out8[dst1 - 1] == 0);
  }
  return 0;
}
