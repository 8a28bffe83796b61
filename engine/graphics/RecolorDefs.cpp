/*
 * Builds a recolor table from the "recolor" blocks of an info object. A first pass turns each
 * block of a single type into a range-map or channel-select record, hands it to the table's
 * vectors and stores it as a named definition. A second pass over the same blocks builds the
 * "multi" definitions: it copies, in entry order, the records of the single definitions that the
 * block names and links the copies into a new chain. Every number that is read is clamped into its
 * row of kRecolorRanges. Records are held by unique_ptr until Free, so the chains can point
 * straight at them.
 */
#include "engine/graphics/RecolorDefs.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ValueRange.h"
#include "engine/core/ZekInfo.h"
#include "engine/core/ZekUtil.h"

CRecolorTable g_RecolorTable;

namespace {

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// The numbers of a recolor definition and their ranges: a value outside is clamped into its row (the
// definitions are drawing data; a near value draws nearly what was meant).
constexpr CValueRange kRecolorRanges[] = {
    {"fromlow", 0, 255}, {"fromhigh", 0, 255}, {"tolow", 0, 255}, {"tohigh", 0, 255},
    {"red", 0, 255},     {"green", 0, 255},    {"blue", 0, 255},  {"select", 0, 63},
    {"color", 0, 255},   {"add", -255, 255},   {"divisor", 1, 65535},
};

// The key names the row to clamp by; e.g. "divisor" raises 0 to 1.
int ClampTo(const char* field, int v) { return static_cast<int>(RangeOf(kRecolorRanges, field).Clamp(v)); }

// Up to three integers of the key's value; missing ones read as 0, each clamped into the key's range.
void ReadTriple(const CZekInfoBlock& block, const char* key, int out[3]) {
  const char* value = block.GetString(key, nullptr);
  int position = 0;
  // position carries over between calls, so the three numbers are read in order from one string; a
  // missing key clamps 0, which lies inside every range read this way.
  for (int i = 0; i < 3; ++i) out[i] = ClampTo(key, value ? ReadIntToken(value, &position) : 0);
}

// A null value never matches, so a block with no "type" entry is never taken for any kind.
bool IsType(const char* value, const char* type) { return value && CompareTrimmed(value, type, true) == 0; }

// True when the entry name, without leading blanks, begins with "recolor" in any case.
bool NamesChainMember(const char* name) {
  if (!name) return false;
  while (*name > 0 && *name <= ' ') ++name;
  static const char kPrefix[] = "recolor";
  // Only the first seven characters are compared; a shorter name fails at its terminator, e.g. "
  // Recolor2" matches but "recol" does not.
  for (int i = 0; i < 7; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kPrefix[i]) return false;
  return true;
}

void FillLinear(const CZekInfoBlock& block, RecolorRangeMapRecord& record) {
  int fromLow[3], fromHigh[3], toLow[3], toHigh[3];
  ReadTriple(block, "fromlow", fromLow);
  ReadTriple(block, "fromhigh", fromHigh);
  ReadTriple(block, "tolow", toLow);
  ReadTriple(block, "tohigh", toHigh);
  uint8_t* ranges[3][2] = {{&record.redLow, &record.redHigh},
                           {&record.greenLow, &record.greenHigh},
                           {&record.blueLow, &record.blueHigh}};
  uint8_t* tables[3] = {record.red, record.green, record.blue};
  for (int c = 0; c < 3; ++c) {
    // Swapped ends are put in order so the loop below runs; e.g. fromlow 200 and fromhigh 50 give
    // 50..200.
    int lo = std::min(fromLow[c], fromHigh[c]), hi = std::max(fromLow[c], fromHigh[c]);
    *ranges[c][0] = static_cast<uint8_t>(lo);
    *ranges[c][1] = static_cast<uint8_t>(hi);
    // Only entries inside the range are set; the others keep the identity from the record's
    // constructor. The result is clamped to 0..255 before it is narrowed to a byte.
    for (int i = lo; i <= hi; ++i)
      tables[c][i] = static_cast<uint8_t>(Clamp(ClampedLinearMap(lo, hi, toLow[c], toHigh[c], i), 0, 255));
  }
}

void FillRaw(const CZekInfoBlock& block, RecolorRangeMapRecord& record) {
  int fromLow[3], fromHigh[3];
  ReadTriple(block, "fromlow", fromLow);
  ReadTriple(block, "fromhigh", fromHigh);
  // Kept as written: the drawing tests pixels against these ranges, and a reversed one matches nothing.
  record.redLow = static_cast<uint8_t>(fromLow[0]);
  record.redHigh = static_cast<uint8_t>(fromHigh[0]);
  record.greenLow = static_cast<uint8_t>(fromLow[1]);
  record.greenHigh = static_cast<uint8_t>(fromHigh[1]);
  record.blueLow = static_cast<uint8_t>(fromLow[2]);
  record.blueHigh = static_cast<uint8_t>(fromHigh[2]);
  const char* keys[3] = {"red", "green", "blue"};
  uint8_t* tables[3] = {record.red, record.green, record.blue};
  for (int c = 0; c < 3; ++c) {
    const char* list = block.GetString(keys[c], nullptr);
    if (!list) continue;
    int position = 0;
    char token[64];
    // Both ends are clamped to 0..255, so i stays inside the 256-entry tables; a reversed range
    // writes no entries.
    for (int i = fromLow[c]; i <= fromHigh[c]; ++i) {
      if (!ReadToken(list, &position, token, sizeof(token))) break;  // a short list leaves the identity
      int p = 0;
      tables[c][i] = static_cast<uint8_t>(ClampTo(keys[c], ReadIntToken(token, &p)));
    }
  }
}

void FillSelect(const CZekInfoBlock& block, RecolorSelectRecord& record) {
  int select[3], color[3];
  ReadTriple(block, "select", select);
  ReadTriple(block, "color", color);
  record.selectRed = static_cast<uint8_t>(select[0]);
  record.selectGreen = static_cast<uint8_t>(select[1]);
  record.selectBlue = static_cast<uint8_t>(select[2]);
  record.colorRed = static_cast<uint8_t>(color[0]);
  record.colorGreen = static_cast<uint8_t>(color[1]);
  record.colorBlue = static_cast<uint8_t>(color[2]);
  // With no "add" entry, the offsets keep the constructor's zeros.
  if (block.GetString("add", nullptr) != nullptr) {
    int a[3];
    ReadTriple(block, "add", a);
    record.addRed = static_cast<int16_t>(a[0]);
    record.addGreen = static_cast<int16_t>(a[1]);
    record.addBlue = static_cast<int16_t>(a[2]);
  }
  // The drawing divides by the divisor, so a missing one (the sum of the weights) is kept at 1 or more
  // like an explicit one.
  int divisor = select[0] + select[1] + select[2];
  // An explicit divisor replaces the sum of the weights; either way ClampTo raises values below 1
  // to 1, e.g. all weights 0 give divisor 1.
  if (block.FindEntry("divisor")) divisor = block.GetInt("divisor", 0);
  record.divisor = static_cast<uint16_t>(ClampTo("divisor", divisor));
}

}  // namespace

// The vector keeps ownership and the caller gets the raw pointer; since the record lives on the
// heap, its address stays the same when the vector grows.
RecolorRecord* CRecolorTable::Own(std::unique_ptr<RecolorRangeMapRecord> record) {
  m_rangeMaps.push_back(std::move(record));
  return m_rangeMaps.back().get();
}

RecolorRecord* CRecolorTable::Own(std::unique_ptr<RecolorSelectRecord> record) {
  m_selects.push_back(std::move(record));
  return m_selects.back().get();
}

// Copies by kind so the whole derived record is duplicated; any other kind returns null, and the
// caller skips it.
RecolorRecord* CRecolorTable::CopyRecord(const RecolorRecord& record) {
  RecolorRecord* copy = nullptr;
  if (record.kind == kRecolorRangeMap)
    copy = Own(std::make_unique<RecolorRangeMapRecord>(static_cast<const RecolorRangeMapRecord&>(record)));
  else if (record.kind == kRecolorSelect)
    copy = Own(std::make_unique<RecolorSelectRecord>(static_cast<const RecolorSelectRecord&>(record)));
  // The copy took the original's link, so next is cleared before the copy is put into a new chain.
  if (copy) copy->next = nullptr;
  return copy;
}

const CRecolorTable::Definition* CRecolorTable::FindAmong(const char* name, size_t count) const {
  if (!name) return nullptr;
  // i-- > 0 walks from min(count, size) - 1 down to 0, so the newest definition with a matching
  // name wins; a count of 0 finds nothing.
  for (size_t i = std::min(count, m_defs.size()); i-- > 0;)
    if (CompareTrimmed(m_defs[i].name.c_str(), name, true) == 0) return &m_defs[i];
  return nullptr;
}

const RecolorRecord* CRecolorTable::Find(const char* name) const {
  const Definition* def = FindAmong(name, m_defs.size());
  return def ? def->first : nullptr;
}

bool CRecolorTable::Load(const CZekInfo* info) {
  // A second Load returns before touching any state; only Free clears the flag.
  if (m_bLoaded) return false;
  m_bLoaded = true;
  CZekInfoType* type = info ? info->FindType("recolor") : nullptr;
  if (!type) return true;

  for (CZekInfoBlock* block = type->GetFirstBlock(); block; block = block->GetNext()) {
    const char* name = block->GetString("name", nullptr);
    const char* kind = block->GetString("type", nullptr);
    if (!name || !kind) continue;
    RecolorRecord* record = nullptr;
    if (IsType(kind, "rangemap_linear") || IsType(kind, "rangemap_raw")) {
      auto map = std::make_unique<RecolorRangeMapRecord>();
      if (IsType(kind, "rangemap_linear"))
        FillLinear(*block, *map);
      else
        FillRaw(*block, *map);
      record = Own(std::move(map));
    } else if (IsType(kind, "rgbselect")) {
      auto select = std::make_unique<RecolorSelectRecord>();
      FillSelect(*block, *select);
      record = Own(std::move(select));
    } else {
      continue;
    }
    // The name is copied into a std::string, so the definition does not depend on the block's
    // storage.
    m_defs.push_back({name, record});
  }

  // Chains see only the single definitions above, so no "multi" ever picks up another.
  const size_t singles = m_defs.size();
  // Second pass over the same blocks; only "multi" blocks that have a name are used here.
  for (CZekInfoBlock* block = type->GetFirstBlock(); block; block = block->GetNext()) {
    const char* name = block->GetString("name", nullptr);
    if (!name || !IsType(block->GetString("type", nullptr), "multi")) continue;
    RecolorRecord* first = nullptr;
    RecolorRecord* last = nullptr;
    for (CZekInfoEntry* entry = block->GetFirstEntry(); entry; entry = entry->GetNext()) {
      if (!NamesChainMember(entry->GetName())) continue;
      const Definition* member = FindAmong(entry->GetValue(), singles);
      // A name that matches no single definition is skipped without notice.
      if (!member) continue;
      // Walks the member's whole chain, although each single definition built above holds one
      // record.
      for (const RecolorRecord* r = member->first; r; r = r->next) {
        RecolorRecord* copy = CopyRecord(*r);
        if (!copy) continue;
        (last ? last->next : first) = copy;
        last = copy;
      }
    }
    // A "multi" with no member that resolves adds no definition.
    if (first) m_defs.push_back({name, first});
  }
  return true;
}

void CRecolorTable::Free() {
  // Definitions are cleared before the records they point into.
  m_defs.clear();
  m_rangeMaps.clear();
  m_selects.clear();
  m_bLoaded = false;
}
