// The character translation table: 65536 16-bit entries, one per UTF-16 code unit. It is the identity
// until a table is loaded, so a missing or failed load maps every character to itself.
#pragma once

#include <cstdint>

class CRezFileSource;

// Sets every entry back to itself.
void InitCharRemapTable();

// Reads the named data through source->Read and applies its lines "0x" hhhh "," "0x" hhhh (first value ->
// second value). Blanks and tabs are ignored, letters may be upper case, CR or LF ends a line, bytes that
// do not fit the next position of that pattern are skipped, and anything after a complete pair on the same
// line is ignored. False, with the table unchanged, without a source or name or when no data comes back.
bool LoadCharRemapTable(CRezFileSource* source, const char* name);

// The table entry of the low 16 bits of c.
uint16_t RemapChar(uint32_t c);
