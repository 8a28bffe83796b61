/*
 * Packs a folder tree into a .rez archive in two passes that share one RezPackResult for errors,
 * warnings and counts. Scan walks the folder and builds an in-memory PackDir tree of upper-cased
 * names with resource ids. Write then streams a blank header, the data of every file, and the
 * directory blocks from the leaves upward, then seeks back to fill the header with the root
 * block's place. Output goes to a ".part" file that is renamed over the target only when every
 * step succeeded.
 */
#include "tools/rez/RezPack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "platform/Win32File.h"

namespace {

constexpr int kMaxDepth = CRezMgr::kMaxDirDepth;

// pos is the file's data offset in the archive; WriteData sets it and WriteBlocks reads it, so
// data must be written before blocks.
struct PackFile {
  std::string name;  // upper-cased base name
  std::string type;  // upper-cased extension, at most four characters packed
  std::string path;
  uint64_t size = 0;
  uint32_t id = 0;
  uint32_t pos = 0;
};

struct PackDir {
  // dirs[name] merges folders whose names differ only in case, e.g. "Art" and "art" both become
  // "ART" and share one PackDir.
  std::map<std::string, std::unique_ptr<PackDir>> dirs;  // sorted by name
  std::vector<PackFile> files;
};

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = (char)(c - ('a' - 'A'));
  }
  return s;
}

// Accepts space through '.', digits and ASCII letters; any other byte, e.g. '/', '\\', '_' or one
// above 0x7F, counts as a separator for HoldsSeparator.
bool IsNameChar(unsigned char c) {
  return (c >= 0x20 && c <= 0x2E) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HoldsSeparator(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return !IsNameChar((unsigned char)c); });
}

class Packer {
public:
  Packer(uint32_t time, RezPackResult* result) : m_time(time), m_result(result) {}

  // Reads the folder tree the way CRezMgr::ReadFolder does, numbering files in the same order.
  bool Scan(const std::string& folder, const std::string& shownPath, PackDir* dir, int depth,
            std::vector<std::pair<uint64_t, uint64_t>>* chain) {
    PlatformFileInfo info;
    std::vector<std::string> names;
    // A root that cannot be listed fails the pack; an unlistable subfolder returns true and stays
    // in the tree as an empty directory, because its map entry was made before the call.
    if (!PlatformStatPath(folder.c_str(), &info) || !info.isFolder || !PlatformListFolder(folder.c_str(), &names)) {
      if (depth == 0) m_result->error = "cannot list folder " + folder;
      return depth != 0;
    }
    // Warn returns true, so an over-deep folder or a loop is kept as an empty directory and the
    // scan goes on.
    if (depth > kMaxDepth) return Warn(shownPath + ": deeper than " + std::to_string(kMaxDepth) + " levels, left out");
    // chain holds only the (device, inode) pairs of folders on the current path, popped again on
    // the way out, so a folder reached through two separate branches is packed twice; only a
    // folder inside its own ancestry counts as a loop.
    for (const auto& seen : *chain) {
      if (seen.first == info.device && seen.second == info.inode) return Warn(shownPath + ": link loop, left out");
    }
    chain->emplace_back(info.device, info.inode);
    for (const std::string& name : names) {
      // Hidden entries and names holding a backslash are skipped without a warning.
      if (name.empty() || name[0] == '.' || name.find('\\') != std::string::npos) continue;
      std::string full = folder + "/" + name;
      std::string shown = shownPath.empty() ? name : shownPath + "/" + name;
      PlatformFileInfo entry;
      if (!PlatformStatPath(full.c_str(), &entry)) continue;
      if (entry.isFolder) {
        std::string dirName = Upper(name);
        if (HoldsSeparator(dirName)) Warn(shown + ": folder name holds a path separator byte; reachable only by iteration");
        std::unique_ptr<PackDir>& sub = dir->dirs[dirName];
        if (!sub) sub = std::make_unique<PackDir>();
        if (!Scan(full, shown, sub.get(), depth + 1, chain)) return false;
        continue;
      }
      // Sizes and offsets are stored as 32-bit fields in the blocks.
      if (entry.size > 0xFFFFFFFFu) {
        m_result->error = shown + ": larger than an archive can hold";
        return false;
      }
      PackFile file;
      size_t dot = name.rfind('.');
      file.name = Upper(dot == std::string::npos ? name : name.substr(0, dot));
      file.type = Upper(dot == std::string::npos ? std::string() : name.substr(dot + 1));
      // Only four type characters are kept, e.g. "texture" becomes "TEXT"; the duplicate check
      // compares the type codes rather than the strings.
      if (file.type.size() > 4) file.type.resize(4);
      file.path = full;
      file.size = entry.size;
      bool duplicate = false;
      for (const PackFile& f : dir->files) {
        duplicate = duplicate || (f.name == file.name && RezTypeFromString(f.type.c_str()) == RezTypeFromString(file.type.c_str()));
      }
      if (duplicate) {
        Warn(shown + ": same name and type as an earlier file, left out");
        continue;
      }
      if (!file.name.empty()) {
        bool digits = std::all_of(file.name.begin(), file.name.end(), [](char c) { return c >= '0' && c <= '9'; });
        // An all-digit name is its own id, e.g. "0042.DAT" gets 42; every other name takes the
        // next id counting up from CRezMgr::kFirstAutoId in scan order.
        if (digits) {
          // Mended fault: an id past 2^32 - 1 wrapped silently, so two files could share an id.
          uint64_t id = 0;
          // The check runs after each digit, so id is at most 2^32 - 1 before the next multiply
          // and id * 10 + 9 still fits in 64 bits.
          for (char c : file.name) {
            id = id * 10 + (uint64_t)(c - '0');
            if (id > 0xFFFFFFFFu) {
              m_result->error = shown + ": an all-digit name is the resource id, and " + file.name +
                                " is past 4294967295";
              return false;
            }
          }
          file.id = (uint32_t)id;
        } else {
          file.id = m_nextId++;
        }
      }
      if (HoldsSeparator(file.name)) Warn(shown + ": name holds a path separator byte; reachable only by iteration");
      dir->files.push_back(file);
    }
    chain->pop_back();
    return true;
  }

  bool Write(PackDir* root, const std::string& title, const std::string& outPath) {
    std::string temp = outPath + ".part";
    FILE* out = PlatformOpenFile(temp.c_str(), "wb");
    if (!out) {
      m_result->error = "cannot write " + temp;
      return false;
    }
    m_out = out;
    m_pos = 0;
    // Zeroed placeholder reserving kHeaderSize bytes, so the first file's data starts right after
    // it; FillHeader overwrites it once the root block's position is known.
    std::vector<uint8_t> header(CRezMgr::kHeaderSize, 0);
    bool ok = Put(header.data(), header.size()) && WriteData(root);
    std::pair<uint32_t, uint32_t> rootBlock{0, 0};
    if (ok) ok = WriteBlocks(root, &rootBlock);
    if (ok) {
      FillHeader(&header, title, rootBlock);
      ok = std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), out) == header.size();
      if (!ok) m_result->error = "cannot write " + temp;
    }
    // A failed flush or close also counts as failure, so a short archive is never renamed into
    // place.
    ok = ok && std::fflush(out) == 0;
    if (std::fclose(out) != 0) ok = false;
    if (ok && !PlatformRenameFile(temp.c_str(), outPath.c_str())) {
      m_result->error = "cannot rename " + temp + " to " + outPath;
      ok = false;
    }
    if (!ok) DeleteFileA(temp.c_str());
    return ok;
  }

private:
  bool Warn(const std::string& text) {
    m_result->warnings.push_back(text);
    return true;
  }

  bool Put(const void* data, size_t n) {
    // m_pos is 64-bit, so this sum cannot wrap, and every offset later cast to 32 bits stays
    // exact.
    if (m_pos + n > 0xFFFFFFFFu) {
      m_result->error = "archive would pass 4 GiB";
      return false;
    }
    if (n && std::fwrite(data, 1, n, m_out) != n) {
      m_result->error = "write failed";
      return false;
    }
    m_pos += n;
    return true;
  }

  // Appends v little-endian, e.g. 0x01020304 becomes 04 03 02 01.
  bool Put32(std::vector<uint8_t>* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back((uint8_t)(v >> (8 * i)));
    return true;
  }

  // Data of a directory's files, then of its subdirectories in name order.
  bool WriteData(PackDir* dir) {
    for (PackFile& f : dir->files) {
      f.pos = (uint32_t)m_pos;
      FILE* in = PlatformOpenFile(f.path.c_str(), "rb");
      if (!in) {
        m_result->error = "cannot read " + f.path;
        return false;
      }
      uint64_t left = f.size;
      char buf[65536];
      bool ok = true;
      while (ok && left > 0) {
        size_t want = left < sizeof(buf) ? (size_t)left : sizeof(buf);
        // Exactly the size seen by Scan is copied; a file that shrank since then stops the pack.
        if (std::fread(buf, 1, want, in) != want) {
          m_result->error = f.path + " changed while it was packed";
          ok = false;
        } else {
          ok = Put(buf, want);
          left -= want;
        }
      }
      std::fclose(in);
      if (!ok) return false;
    }
    for (auto& d : dir->dirs) {
      if (!WriteData(d.second.get())) return false;
    }
    return true;
  }

  // Post-order: each subdirectory's block is written before its parent's, so the parent can record
  // its (position, size), and the root block comes last. A directory entry is tag 1, position,
  // size, time and the NUL-ended name; a file entry is tag 0, data position, size, time, id, type
  // code, zero keys, NUL-ended name and an empty description.
  bool WriteBlocks(PackDir* dir, std::pair<uint32_t, uint32_t>* at) {
    std::vector<uint8_t> block;
    for (auto& d : dir->dirs) {
      std::pair<uint32_t, uint32_t> sub;
      if (!WriteBlocks(d.second.get(), &sub)) return false;
      Put32(&block, 1);
      Put32(&block, sub.first);
      Put32(&block, sub.second);
      Put32(&block, m_time);
      block.insert(block.end(), d.first.c_str(), d.first.c_str() + d.first.size() + 1);
      m_maxDirName = std::max<uint32_t>(m_maxDirName, (uint32_t)d.first.size());
      ++m_result->directories;
    }
    std::vector<const PackFile*> files;
    for (const PackFile& f : dir->files) files.push_back(&f);
    // Files are listed by name, then by the truncated type string, whatever their scan order was.
    std::sort(files.begin(), files.end(), [](const PackFile* a, const PackFile* b) {
      return a->name != b->name ? a->name < b->name : a->type < b->type;
    });
    for (const PackFile* f : files) {
      Put32(&block, 0);
      Put32(&block, f->pos);
      Put32(&block, (uint32_t)f->size);
      Put32(&block, m_time);
      Put32(&block, f->id);
      Put32(&block, RezTypeFromString(f->type.c_str()));
      Put32(&block, 0);  // keys
      block.insert(block.end(), f->name.c_str(), f->name.c_str() + f->name.size() + 1);
      block.push_back(0);  // empty description
      m_maxItemName = std::max<uint32_t>(m_maxItemName, (uint32_t)f->name.size());
      ++m_result->resources;
    }
    // An empty directory has an empty block; it still gets its own position so blocks never share one.
    at->first = (uint32_t)m_pos;
    at->second = (uint32_t)block.size();
    return Put(block.data(), block.size());
  }

  // Fills the space-padded header: CR LF, the banner, CR LF at 62, up to 60 title bytes at 64,
  // then CR LF 0x1A at 124, then little-endian 32-bit fields from 127, among them the root block's
  // position and size, the time twice, the archive length and the longest directory and item
  // names.
  void FillHeader(std::vector<uint8_t>* h, const std::string& title, std::pair<uint32_t, uint32_t> root) {
    uint8_t* p = h->data();
    std::memset(p, ' ', CRezMgr::kHeaderSize);
    const char banner[] = "Zek resource archive packer";
    p[0] = 0x0D;
    p[1] = 0x0A;
    std::memcpy(p + 2, banner, sizeof(banner) - 1);
    p[62] = 0x0D;
    p[63] = 0x0A;
    std::memcpy(p + 64, title.data(), std::min<size_t>(title.size(), 60));
    p[124] = 0x0D;
    p[125] = 0x0A;
    p[126] = 0x1A;
    auto put = [p](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) p[at + i] = (uint8_t)(v >> (8 * i));
    };
    put(127, 1);
    put(131, root.first);
    put(135, root.second);
    put(139, m_time);
    // The blocks are written last, so m_pos here is the full archive length.
    put(143, (uint32_t)m_pos);
    put(147, m_time);
    put(151, 0);
    put(155, m_maxDirName);
    put(159, m_maxItemName);
    put(163, 0);
    p[167] = 0;
  }

  uint32_t m_time;
  RezPackResult* m_result;
  uint32_t m_nextId = CRezMgr::kFirstAutoId;
  FILE* m_out = nullptr;
  uint64_t m_pos = 0;
  uint32_t m_maxDirName = 0;
  uint32_t m_maxItemName = 0;
};

}  // namespace

// Trailing separators are trimmed but one character is always kept, so "/" stays "/"; the title is
// the last path component upper-cased, e.g. "data/levels/" gives "LEVELS". If Scan fails, the
// result comes back before anything is written.
RezPackResult RezPackFolder(const std::string& folder, const std::string& outPath, uint32_t time) {
  RezPackResult result;
  std::string root = folder;
  while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
  PackDir tree;
  Packer packer(time, &result);
  std::vector<std::pair<uint64_t, uint64_t>> chain;
  if (!packer.Scan(root, "", &tree, 0, &chain)) return result;
  size_t slash = root.find_last_of("/\\");
  std::string title = Upper(slash == std::string::npos ? root : root.substr(slash + 1));
  result.ok = packer.Write(&tree, title, outPath);
  return result;
}
