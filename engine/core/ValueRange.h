// The range tables of the readers of numbers from files, and the arithmetic done on such numbers.
//
// Every reader that hands numbers from a data file, a settings file or a saved game to the game keeps
// one table of its fields beside it: the field's name as the file or block has it, the least and the
// greatest value accepted. A value outside its row is refused the way the reader refuses bad input (the
// record or block fails to load, or a key keeps its value), or clamped where the reader says so. Sums,
// differences and products of such values that can leave 32 bits are done in 64 bits and brought back
// with ClampToInt32 where they are shown or stored.
#pragma once

#include <cstddef>
#include <cstdint>

struct CValueRange {
  const char* field;
  int64_t min;
  int64_t max;

  constexpr bool Holds(int64_t value) const { return value >= min && value <= max; }
  constexpr int64_t Clamp(int64_t value) const { return value < min ? min : value > max ? max : value; }
};

namespace value_range_detail {
constexpr bool SameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}
}  // namespace value_range_detail

// The row of a field. Used in a constant expression, a name the table lacks does not compile.
template <size_t N>
constexpr const CValueRange& RangeOf(const CValueRange (&table)[N], const char* field) {
  for (const CValueRange& row : table)
    if (value_range_detail::SameName(row.field, field)) return row;
  throw "no such field in the range table";
}

// Null when the table has no row of that name.
template <size_t N>
constexpr const CValueRange* FindRange(const CValueRange (&table)[N], const char* field) {
  for (const CValueRange& row : table)
    if (value_range_detail::SameName(row.field, field)) return &row;
  return nullptr;
}

constexpr int32_t ClampToInt32(int64_t value) {
  return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// A count or a time that play keeps adding to stops at the largest value instead of overflowing.
constexpr int32_t SaturatingAdd(int32_t value, int64_t amount) { return ClampToInt32(int64_t{value} + amount); }

// a - b without overflow, clamped to 32 bits.
constexpr int32_t ClampedDifference(int64_t a, int64_t b) { return ClampToInt32(a - b); }

// Whole seconds as milliseconds, clamped to 32 bits.
constexpr int32_t SecondsToClampedMs(int64_t seconds) { return ClampToInt32(seconds * 1000); }
