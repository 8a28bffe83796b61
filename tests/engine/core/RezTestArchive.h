// Builds small .rez images in memory for the archive tests: explicit bytes at explicit offsets for
// hand-made (and deliberately broken) archives, and a tree builder for ordinary ones.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace reztest {

inline uint32_t Type(const char* text) {
  uint32_t code = 0;
  for (int i = 0; i < 4 && text[i]; ++i) code = (code << 8) | (uint8_t)text[i];
  return code;
}

// A byte image with little-endian writes at given offsets; grows as needed.
struct Image {
  std::vector<uint8_t> bytes;

  void U32(size_t at, uint32_t v) {
    Grow(at + 4);
    for (int i = 0; i < 4; ++i) bytes[at + i] = (uint8_t)(v >> (8 * i));
  }
  void Raw(size_t at, const void* data, size_t n) {
    Grow(at + n);
    std::memcpy(bytes.data() + at, data, n);
  }
  void Text(size_t at, const std::string& s) { Raw(at, s.c_str(), s.size() + 1); }  // with its zero
  void Grow(size_t n) {
    if (bytes.size() < n) bytes.resize(n, 0);
  }
  // The 168-byte header: magic bytes, blank banner and title, version 1 and the root block.
  void Header(uint32_t rootPos, uint32_t rootSize, const std::string& title = "") {
    Grow(168);
    std::memset(bytes.data(), ' ', 167);
    bytes[0] = 0x0D;
    bytes[1] = 0x0A;
    bytes[62] = 0x0D;
    bytes[63] = 0x0A;
    std::memcpy(bytes.data() + 64, title.data(), title.size() < 60 ? title.size() : 60);
    bytes[124] = 0x0D;
    bytes[125] = 0x0A;
    bytes[126] = 0x1A;
    U32(127, 1);
    U32(131, rootPos);
    U32(135, rootSize);
    for (size_t at = 139; at < 167; at += 4) U32(at, 0);
    bytes[167] = 0;
  }
};

// The entries of one directory block, back to back.
struct Block {
  std::vector<uint8_t> bytes;

  Block& Dir(const std::string& name, uint32_t pos, uint32_t size, uint32_t time = 0) {
    Put(1);
    Put(pos);
    Put(size);
    Put(time);
    PutText(name);
    return *this;
  }
  Block& Item(const std::string& name, const char* type, uint32_t pos, uint32_t size, uint32_t keys = 0,
              const std::string& desc = "", uint32_t id = 0) {
    Put(0);
    Put(pos);
    Put(size);
    Put(0);
    Put(id);
    Put(Type(type));
    Put(keys);
    PutText(name);
    PutText(desc);
    for (uint32_t k = 0; k < keys; ++k) Put(k);
    return *this;
  }
  void Put(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back((uint8_t)(v >> (8 * i)));
  }
  void PutText(const std::string& s) { bytes.insert(bytes.end(), s.c_str(), s.c_str() + s.size() + 1); }
  uint32_t Size() const { return (uint32_t)bytes.size(); }
};

// A whole archive from (path, data) pairs. Paths use "/"; the last "." of the last part starts the type.
// Resource data follows the header in the order given; blocks follow, children before parents.
inline std::vector<uint8_t> Build(const std::vector<std::pair<std::string, std::string>>& files) {
  struct Node {
    std::map<std::string, Node> dirs;
    std::vector<std::pair<std::string, std::string>> items;  // (name.type, data)
  };
  Node root;
  for (const auto& f : files) {
    Node* n = &root;
    size_t start = 0, slash;
    while ((slash = f.first.find('/', start)) != std::string::npos) {
      n = &n->dirs[f.first.substr(start, slash - start)];
      start = slash + 1;
    }
    n->items.emplace_back(f.first.substr(start), f.second);
  }
  Image img;
  img.Header(0, 0);
  std::map<const void*, std::vector<uint32_t>> positions;
  // Data first, in the order given.
  struct Walk {
    static void Data(Image& img, const Node& n, std::map<const void*, std::vector<uint32_t>>& pos) {
      for (const auto& it : n.items) {
        pos[&n].push_back((uint32_t)img.bytes.size());
        img.Raw(img.bytes.size(), it.second.data(), it.second.size());
      }
      for (const auto& d : n.dirs) Data(img, d.second, pos);
    }
    static std::pair<uint32_t, uint32_t> Blocks(Image& img, const Node& n,
                                                std::map<const void*, std::vector<uint32_t>>& pos) {
      Block b;
      for (const auto& d : n.dirs) {
        auto at = Blocks(img, d.second, pos);
        b.Dir(d.first, at.first, at.second);
      }
      for (size_t i = 0; i < n.items.size(); ++i) {
        const std::string& full = n.items[i].first;
        size_t dot = full.rfind('.');
        std::string name = dot == std::string::npos ? full : full.substr(0, dot);
        std::string type = dot == std::string::npos ? "" : full.substr(dot + 1);
        b.Item(name, type.c_str(), pos[&n][i], (uint32_t)n.items[i].second.size());
      }
      uint32_t at = (uint32_t)img.bytes.size();
      img.Raw(at, b.bytes.data(), b.bytes.size());
      return {at, b.Size()};
    }
  };
  Walk::Data(img, root, positions);
  auto rootBlock = Walk::Blocks(img, root, positions);
  img.U32(131, rootBlock.first);
  img.U32(135, rootBlock.second);
  img.U32(143, (uint32_t)img.bytes.size());
  return img.bytes;
}

// The archive built into the program as PARTNER: INFO\BUILD.ZIF, 498 bytes of text at 168, the INFO
// block at 666 (35 bytes) and the root block at 736 (21 bytes).
inline std::string PartnerBuildText() {
  std::string text = "[build]\r\nPartnerName=Framewick\r\n";
  while (text.size() < 498) text += "Pad=" + std::to_string(text.size()) + "\r\n";
  text.resize(496);
  text += "\r\n";
  return text;
}

inline std::vector<uint8_t> PartnerArchive() {
  Image img;
  img.Header(736, 21, "PARTNER");
  img.Raw(168, PartnerBuildText().data(), 498);
  Block info;
  info.Item("BUILD", "ZIF", 168, 498);
  img.Raw(666, info.bytes.data(), info.Size());
  Block root;
  root.Dir("INFO", 666, info.Size());
  img.Raw(736, root.bytes.data(), root.Size());
  return img.bytes;
}

}  // namespace reztest
