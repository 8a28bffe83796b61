// Archive speed: opening, looking up thousands of names by path and reading whole files, for a .rez file,
// the same archive in memory and the loose folder it was packed from, beside plain stdio reads of the
// loose files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "tools/rez/RezPack.h"

namespace fs = std::filesystem;

namespace {

// 40 folders of 100 files make 4000 resources.
constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 100;

struct Fixture {
  fs::path root;
  fs::path folder;
  fs::path archive;
  std::vector<uint8_t> bytes;
  std::vector<std::string> paths;      // archive paths, "SETnn\FILEnnnn"
  std::vector<std::string> diskPaths;  // the loose files

  Fixture() {
    root = fs::temp_directory_path() / "zek_rez_bench";
    // Leftovers from an earlier run are removed so the tree and archive hold only this run's
    // files.
    fs::remove_all(root);
    folder = root / "tree";
    std::string payload;
    for (int f = 0; f < kFolders; ++f) {
      // Folders are named set10 to set49 and files file1000 to file1099.
      std::string set = "set" + std::to_string(10 + f);
      fs::create_directories(folder / set);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        std::string name = "file" + std::to_string(1000 + i);
        // Sizes run from 1024 to 8191 bytes; folder 0, file 1 gets 1024 + 977 = 2001 bytes of 'b'.
        payload.assign(1024 + (size_t)((f * 131 + i * 977) % 7168), (char)('a' + i % 26));
        fs::path p = folder / set / (name + ".dat");
        std::ofstream(p, std::ios::binary) << payload;
        diskPaths.push_back(p.string());
        // The archive path has no extension; lookups pass the extension as a separate type.
        paths.push_back(set + "\\" + name);
      }
    }
    archive = root / "tree.rez";
    // Every benchmark depends on the archive, so a failed pack ends the process.
    if (!RezPackFolder(folder.string(), archive.string(), 0).ok) std::abort();
    std::ifstream in(archive, std::ios::binary);
    // The whole archive image is kept for the in-memory source.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Destroyed with the other statics at exit, which deletes the temporary tree.
  ~Fixture() { fs::remove_all(root); }
};

Fixture& Data() {
  // Built on first use, so the tree and archive are made once per process.
  static Fixture fixture;
  return fixture;
}

enum Source { kFile, kMemory, kFolder };

bool OpenSource(CRezMgr* rez, Source source) {
  Fixture& f = Data();
  switch (source) {
    case kFile: return rez->Open(f.archive.c_str());
    case kMemory: return rez->OpenFromMemory(f.bytes.data(), (uint32_t)f.bytes.size());
    // The loose folder goes through the same Open as the archive file, given the directory path.
    case kFolder: return rez->Open(f.folder.c_str());
  }
  // Reached only for a value outside the three sources.
  return false;
}

void BM_Open(benchmark::State& state) {
  // The benchmark argument is the enum value, 0, 1 or 2, in the order the ArgName gives.
  Source source = (Source)state.range(0);
  Data();  // the tree is made once, outside the timing
  for (auto _ : state) {
    CRezMgr rez;
    if (!OpenSource(&rez, source)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(rez.GetRootDir());
  }
  state.counters["resources"] = (double)Data().paths.size();
}
BENCHMARK(BM_Open)->ArgName("file0_memory1_folder2")->Arg(kFile)->Arg(kMemory)->Arg(kFolder)->Unit(benchmark::kMillisecond);

void BM_LookUpEveryPath(benchmark::State& state) {
  CRezMgr rez;
  if (!OpenSource(&rez, (Source)state.range(0))) state.SkipWithError("open failed");
  // The type is computed once, outside the timed loop.
  const uint32_t type = RezTypeFromString("DAT");
  for (auto _ : state) {
    for (const std::string& p : Data().paths) {
      CRezItem* item = rez.GetItemFromPath(p.c_str(), type);
      if (!item) state.SkipWithError("lookup failed");
      benchmark::DoNotOptimize(item);
    }
  }
  state.SetItemsProcessed(state.iterations() * (int64_t)Data().paths.size());
}
BENCHMARK(BM_LookUpEveryPath)->ArgName("file0_memory1_folder2")->Arg(kFile)->Arg(kMemory)->Arg(kFolder)->Unit(benchmark::kMicrosecond);

void BM_ReadEveryFileWhole(benchmark::State& state) {
  CRezMgr rez;
  if (!OpenSource(&rez, (Source)state.range(0))) state.SkipWithError("open failed");
  std::vector<CRezItem*> items;
  // Items are resolved before the loop, so only loading and unloading are timed.
  for (const std::string& p : Data().paths) items.push_back(rez.GetItemFromPath(p.c_str(), RezTypeFromString("DAT")));
  int64_t bytes = 0;
  for (auto _ : state) {
    for (CRezItem* item : items) {
      void* data = item->Load();
      if (!data) state.SkipWithError("read failed");
      benchmark::DoNotOptimize(data);
      // Bytes add up over every iteration, which is the total the processed-bytes rate needs.
      bytes += item->GetSize();
      // Unloading after each read makes every iteration load each file again.
      item->Unload();
    }
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * (int64_t)items.size());
}
BENCHMARK(BM_ReadEveryFileWhole)->ArgName("file0_memory1_folder2")->Arg(kFile)->Arg(kMemory)->Arg(kFolder)->Unit(benchmark::kMillisecond);

void BM_StdioReadEveryLooseFile(benchmark::State& state) {
  std::vector<char> buffer(8192);
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& p : Data().diskPaths) {
      FILE* f = std::fopen(p.c_str(), "rb");
      if (!f) state.SkipWithError("open failed");
      // The size comes from seeking to the end, and the file is read whole into a buffer of that
      // size.
      std::fseek(f, 0, SEEK_END);
      long size = std::ftell(f);
      std::fseek(f, 0, SEEK_SET);
      std::vector<char> data((size_t)size);
      bytes += (int64_t)std::fread(data.data(), 1, data.size(), f);
      benchmark::DoNotOptimize(data.data());
      std::fclose(f);
    }
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * (int64_t)Data().diskPaths.size());
}
BENCHMARK(BM_StdioReadEveryLooseFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
