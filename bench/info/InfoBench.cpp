// Info-file parsing and lookups. Lookups run beside std::unordered_map lookups of the same names, which
// are the floor a hashed lookup can reach. Lookups with a block selection go through the selection index
// each many-block type gets at load, whose building is part of the parse rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "platform/Win32File.h"
// The archive image builder of the archive tests: packs (path, data) pairs into a .rez image.
#include "tests/engine/core/RezTestArchive.h"

namespace {

constexpr int kTypes = 50;
constexpr int kBlocksPerType = 100;  // 5000 blocks
constexpr int kEntriesPerBlock = 10;
constexpr int kBigBlockEntries = 10000;
constexpr int kLookups = 4096;

// kTypes types of kBlocksPerType blocks, each with an "id" and kEntriesPerBlock values, then one block of
// kBigBlockEntries distinct entries.
std::string GeneratedText() {
  std::string text;
  // Blocks are written block index outer and type inner, so the text holds block 0 of type0
  // through type49, then block 1 of each, and each type's 100 blocks are spread through the whole
  // text rather than kept together.
  for (int b = 0; b < kBlocksPerType; ++b) {
    for (int t = 0; t < kTypes; ++t) {
      text += "[type" + std::to_string(t) + "]\n";
      text += "id=" + std::to_string(b) + "\n";
      for (int e = 0; e < kEntriesPerBlock; ++e)
        text += "entry" + std::to_string(e) + " = value " + std::to_string(b * 100 + e) + "\n";
    }
  }
  // The big block comes after every typed block and holds key0 to key9999, each set to its own
  // index.
  text += "# one big block\n[big]\n";
  for (int e = 0; e < kBigBlockEntries; ++e) text += "key" + std::to_string(e) + "=" + std::to_string(e) + "\n";
  return text;
}

const std::string& Text() {
  // A function-local static, so the text is generated once, on first use, and every benchmark
  // reads the same string without paying for its building inside the timing.
  static const std::string text = GeneratedText();
  return text;
}

struct Query {
  std::string type, id, name;
};

std::vector<Query> Queries() {
  // The fixed seed gives each call the same 4096 queries, so every lookup benchmark and its map
  // counterpart ask for the same names.
  std::mt19937 random(7);
  std::vector<Query> queries;
  for (int i = 0; i < kLookups; ++i) {
    // Draws inside a braced list run left to right, so each query takes type, then id, then name;
    // the ranges (type0 to type49, id 0 to 99, entry0 to entry9) all exist in the text.
    queries.push_back({"type" + std::to_string(random() % kTypes), std::to_string(random() % kBlocksPerType),
                       "entry" + std::to_string(random() % kEntriesPerBlock)});
  }
  return queries;
}

void BM_ParseFromMemory(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    // The object is built and destroyed inside the loop, so each iteration times a fresh load
    // together with its teardown.
    CZekInfo info;
    bool ok = info.Load(text.data(), static_cast<int32_t>(text.size()));
    benchmark::DoNotOptimize(ok);
  }
  // Bytes per iteration is the whole text, so the reported rate is parse throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseFromMemory)->Unit(benchmark::kMillisecond);

// The same text as INFO\BENCH.ZIF in a packed archive file, read through the archive file source.
void BM_ParseFromPackedArchive(benchmark::State& state) {
  const char* path = "bench_info.rez";
  // The archive is built and written before the loop, so only the load through the archive source
  // is timed; the load names the same entry with backslashes.
  const std::vector<uint8_t> image = reztest::Build({{"INFO/BENCH.ZIF", Text()}});
  if (FILE* f = PlatformOpenFile(path, "wb")) {
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
  }
  CRezMgr rezMgr;
  // If the file could not be written, this open fails and the benchmark is skipped rather than
  // timing nothing.
  if (!rezMgr.Open(path)) {
    state.SkipWithError("cannot open the packed archive");
    return;
  }
  CRezFileSource source(&rezMgr);
  for (auto _ : state) {
    CZekInfo info;
    bool ok = info.Load("INFO\\BENCH.ZIF", &source);
    if (!ok) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Text().size()));
  // The archive is closed first, so the file is no longer held open when it is deleted.
  rezMgr.Close();
  DeleteFileA(path);
}
BENCHMARK(BM_ParseFromPackedArchive)->Unit(benchmark::kMillisecond);

CZekInfo& Loaded() {
  static CZekInfo info;
  // The flag exists only so that Load runs once inside a static initialiser; lookups then share
  // one loaded object with no parse cost in their timing.
  static bool loaded = info.Load(Text().data(), static_cast<int32_t>(Text().size()));
  (void)loaded;
  return info;
}

void BM_LookupFirstBlock(benchmark::State& state) {
  const CZekInfo& info = Loaded();
  std::vector<Query> queries = Queries();
  for (auto _ : state) {
    for (const Query& q : queries)
      benchmark::DoNotOptimize(info.GetString(q.type.c_str(), nullptr, nullptr, q.name.c_str(), nullptr));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLookups);
}
BENCHMARK(BM_LookupFirstBlock);

void BM_LookupFirstBlockUnorderedMap(benchmark::State& state) {
  std::unordered_map<std::string, std::string> map;
  // 50 types by 10 entries makes 500 keys of the form "type7/entry3".
  for (int t = 0; t < kTypes; ++t)
    for (int e = 0; e < kEntriesPerBlock; ++e)
      map["type" + std::to_string(t) + "/entry" + std::to_string(e)] = " value " + std::to_string(e);
  std::vector<Query> queries = Queries();
  for (auto _ : state) {
    for (const Query& q : queries) {
      // The key is built per lookup, as the info lookup takes its names separately.
      std::string key = q.type + "/" + q.name;
      auto it = map.find(key);
      benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second.c_str());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLookups);
}
BENCHMARK(BM_LookupFirstBlockUnorderedMap);

void BM_LookupWithSelection(benchmark::State& state) {
  const CZekInfo& info = Loaded();
  std::vector<Query> queries = Queries();
  for (auto _ : state) {
    for (const Query& q : queries)
      benchmark::DoNotOptimize(info.GetString(q.type.c_str(), "id", q.id.c_str(), q.name.c_str(), nullptr));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLookups);
}
BENCHMARK(BM_LookupWithSelection);

void BM_LookupWithSelectionUnorderedMap(benchmark::State& state) {
  std::unordered_map<std::string, std::string> map;
  // 100 blocks by 50 types by 10 entries gives 50,000 keys; block 42 of type3, entry7 is
  // "type3/42/entry7".
  for (int b = 0; b < kBlocksPerType; ++b)
    for (int t = 0; t < kTypes; ++t)
      for (int e = 0; e < kEntriesPerBlock; ++e)
        map["type" + std::to_string(t) + "/" + std::to_string(b) + "/entry" + std::to_string(e)] =
            " value " + std::to_string(b * 100 + e);
  std::vector<Query> queries = Queries();
  for (auto _ : state) {
    for (const Query& q : queries) {
      std::string key = q.type + "/" + q.id + "/" + q.name;
      auto it = map.find(key);
      benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second.c_str());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLookups);
}
BENCHMARK(BM_LookupWithSelectionUnorderedMap);

void BM_LookupBigBlock(benchmark::State& state) {
  const CZekInfo& info = Loaded();
  std::mt19937 random(11);
  std::vector<std::string> names;
  // Seed 11 draws names from key0 to key9999, all present in the big block.
  for (int i = 0; i < kLookups; ++i) names.push_back("key" + std::to_string(random() % kBigBlockEntries));
  for (auto _ : state) {
    for (const std::string& n : names)
      benchmark::DoNotOptimize(info.GetInt("big", nullptr, nullptr, n.c_str(), -1));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLookups);
}
BENCHMARK(BM_LookupBigBlock);

}  // namespace

BENCHMARK_MAIN();
