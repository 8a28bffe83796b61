// The line-based text form of ANI files, and its conversion both ways (compile, then dump, gives the text
// back; dump, then compile, gives the same bytes).
//
//   # comment                      blank lines and comments are skipped
//   head <u32> <u32>               header bytes 0..7 (not read by the game; 0 when left out)
//   flags <u32>                    header flags at 8
//   tail <u32> <u32> <u32>         header bytes 20..31 (0 when left out)
//   name <text>                    the animation name (rest of the line)
//   frame <flags> <command> <condition> <move> <arg> <duration> <result> <x> <y> <spare> [| <sounds>]
//
// The frame count is the number of frame lines. Sound lists follow "|" and are written only for frames
// with flag 2. Texts escape a backslash as "\\" and bytes outside 0x21..0x7E (other than a blank inside
// them) as "\xNN".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace anitext {

// False with a reason in *error for a malformed line or a value out of range.
bool Compile(const std::string& text, std::vector<uint8_t>* out, std::string* error);
// False with a reason for data that is not a whole ANI file (cut, a count or a name that does not fit,
// an unended sound list, bytes after the last frame).
bool Dump(const std::vector<uint8_t>& data, std::string* out, std::string* error);

}  // namespace anitext
