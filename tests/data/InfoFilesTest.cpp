// The info files of the main archive read as they are written: paths with "/", values that no escape
// or comment cuts, each block type in the one file where it answers, no key twice in one file, and every
// text start-up asks for.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/DataSet.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezItem.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// A file's lines without their "\n", in order: line n at index n - 1.
std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

// The info files start-up merges: those of the INFO folder (maps and talks are read on their own).
std::vector<std::string> InfoFilePaths() {
  std::vector<std::string> out;
  for (const std::string& path : ListDataPaths(false)) {
    if (UpperExtension(path) == "ZIF" && path.rfind("INFO/", 0) == 0) out.push_back(path);
  }
  return out;
}

class InfoFiles : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_rez.Open(DataFolder())); }

  // Loads an info file through the archive, as start-up does.
  bool Load(CZekInfo* info, const char* path) { return info->Load(path, &m_source); }

  CRezMgr m_rez;
  CRezFileSource m_source{&m_rez};
};

// Each block type answers from the first block of its type in the merged object, so it lives in one file.
TEST_F(InfoFiles, EachBlockTypeLivesInItsOwnFile) {
  const std::map<std::string, std::string> kHome = {
      {"build", "INFO/BUILD.ZIF"},       {"servers", "INFO/BUILD.ZIF"}, {"string", "INFO/LANG-ENGLISH.ZIF"},
      {"language", "INFO/LANGUAGE.ZIF"}, {"font", "INFO/GAME.ZIF"},
      {"text", "INFO/LANG-ENGLISH.ZIF"}};
  const std::vector<std::string> files = InfoFilePaths();
  ASSERT_EQ(files.size(), 4u);
  for (const std::string& file : files) {
    CZekInfo info;
    ASSERT_TRUE(Load(&info, file.c_str())) << file;
    for (CZekInfoType* type = info.GetFirstType(); type; type = type->GetNext()) {
      const std::string name = Lower(Trim(type->GetName()));
      auto home = kHome.find(name);
      ASSERT_NE(home, kHome.end()) << file << ": unexpected block type [" << type->GetName() << "]";
      EXPECT_EQ(home->second, file) << "[" << type->GetName() << "] belongs in " << home->second;
    }
  }
}

// A backslash escapes the next byte and "#" starts a comment: written values must come out unchanged,
// with "\n" as the one escape used (a line break in a text).
TEST_F(InfoFiles, ValuesReadBackAsWritten) {
  for (const std::string& file : InfoFilePaths()) {
    const std::vector<uint8_t> bytes = ReadDataFile(file);
    ASSERT_FALSE(bytes.empty()) << file;
    CZekInfo info;
    ASSERT_TRUE(Load(&info, file.c_str())) << file;
    std::map<std::string, int> blocksSeen;
    CZekInfoBlock* block = nullptr;
    int lineNo = 0;
    for (std::string line : Lines(bytes)) {
      ++lineNo;
      const std::string where = file + ":" + std::to_string(lineNo);
      EXPECT_EQ(line.find('\r'), std::string::npos) << where;
      line = Trim(line);
      if (line.empty() || line[0] == '#') continue;
      EXPECT_EQ(line.find('#'), std::string::npos) << where << ": \"#\" would cut the line";
      if (line[0] == '[') {
        const size_t close = line.find(']');
        ASSERT_NE(close, std::string::npos) << where;
        const std::string type = line.substr(1, close - 1);
        const int index = blocksSeen[Lower(type)]++;
        CZekInfoType* t = info.FindType(type.c_str());
        ASSERT_NE(t, nullptr) << where;
        block = t->GetFirstBlock();
        for (int i = 0; i < index && block; ++i) block = block->GetNext();
        ASSERT_NE(block, nullptr) << where;
        continue;
      }
      const size_t eq = line.find('=');
      ASSERT_NE(eq, std::string::npos) << where << ": a line without \"=\" is dropped";
      ASSERT_GT(eq, 0u) << where;
      ASSERT_NE(block, nullptr) << where << ": an entry before any block is dropped";
      std::string expected;
      const std::string raw = line.substr(eq + 1);
      for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\') {
          ASSERT_TRUE(i + 1 < raw.size() && raw[i + 1] == 'n') << where << ": backslash escapes the next byte";
          expected += '\n';
          ++i;
        } else {
          expected += raw[i];
        }
      }
      CZekInfoEntry* entry = block->FindEntry(line.substr(0, eq).c_str());
      ASSERT_NE(entry, nullptr) << where;
      EXPECT_EQ(entry->GetValue(), expected) << where << ": an earlier entry of the same name wins";
    }
  }
}

// The line of each block header in the file, by the block's type (lower case, trimmed) and place among
// that type's blocks: a line whose first byte after blanks is "[" with a "]" before any "#".
std::map<std::string, std::vector<int>> BlockHeaderLines(const std::vector<uint8_t>& bytes) {
  std::map<std::string, std::vector<int>> lines;
  int lineNo = 0;
  for (std::string line : Lines(bytes)) {
    ++lineNo;
    line = line.substr(0, line.find('#'));
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] != '[') continue;
    const size_t close = line.find(']', first + 1);
    if (close == std::string::npos) continue;
    lines[Lower(Trim(line.substr(first + 1, close - first - 1)))].push_back(lineNo);
  }
  return lines;
}

// A lookup by ID takes the first block of the type whose ID matches (trimmed, any case), so a second
// block of the same type and ID in one file is never read: its text is dead, and an edit made to it
// changes nothing on screen. Every info file of the data set is checked, not only the language file.
TEST_F(InfoFiles, NoFileDefinesAKeyTwice) {
  int files = 0;
  for (const std::string& file : ListDataPaths(false)) {
    if (UpperExtension(file) != "ZIF") continue;
    ++files;
    const std::vector<uint8_t> bytes = ReadDataFile(file);
    CZekInfo info;
    ASSERT_TRUE(info.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size())))
        << file;
    const std::map<std::string, std::vector<int>> headers = BlockHeaderLines(bytes);
    struct Key {
      std::string id;          // as the first block writes it
      std::vector<int> lines;  // the header line of each block, in file order
    };
    std::map<std::pair<std::string, std::string>, Key> keys;  // by type and ID, both lower case
    for (CZekInfoType* type = info.GetFirstType(); type; type = type->GetNext()) {
      const std::string name = Lower(Trim(type->GetName()));
      const auto found = headers.find(name);
      ASSERT_NE(found, headers.end()) << file << ": [" << name << "]";
      ASSERT_EQ(found->second.size(), type->m_nBlocks) << file << ": [" << name << "] headers and blocks differ";
      size_t index = 0;
      for (CZekInfoBlock* block = type->GetFirstBlock(); block; block = block->GetNext(), ++index) {
        const CZekInfoEntry* id = block->FindEntry("ID");
        if (id == nullptr) continue;
        Key& key = keys[{name, Lower(Trim(id->GetValue()))}];
        if (key.lines.empty()) key.id = Trim(id->GetValue());
        key.lines.push_back(found->second[index]);
      }
    }
    for (const auto& [typeAndId, key] : keys) {
      if (key.lines.size() < 2) continue;
      std::string where;
      for (size_t i = 0; i < key.lines.size(); ++i)
        where += "\n  " + file + ":" + std::to_string(key.lines[i]) + (i == 0 ? " (the one read)" : " (never read)");
      ADD_FAILURE() << "[" << typeAndId.first << "] ID=" << key.id << " is defined " << key.lines.size()
                    << " times:" << where;
    }
  }
  EXPECT_GT(files, 100);
}

TEST_F(InfoFiles, BuildFileShowsOnlyTheFirstLogo) {
  CZekInfo info;
  ASSERT_TRUE(Load(&info, "INFO\\BUILD.ZIF"));
  for (const char* key : {"DO_LOGO_2", "DO_LOGO_3", "DO_LOGO_4", "DO_LOGO_5"}) {
    EXPECT_FALSE(info.GetBool("BUILD", nullptr, nullptr, key, true)) << key;
  }
  EXPECT_FALSE(info.GetBool("BUILD", nullptr, nullptr, "SKIP_LOGO_1", false));
  EXPECT_FALSE(info.GetBool("BUILD", nullptr, nullptr, "MORE_GAMES_BUTTON", true));
  // The sign-up keeps its built-in false.
  EXPECT_FALSE(info.GetBool("BUILD", nullptr, nullptr, "DO_EMAIL_CAPTURE", false));
}

// The built-in defaults name hosts this project does not run: every host of the data set lies under the
// reserved ".invalid" domain, so nothing the game sends can reach a third party.
TEST_F(InfoFiles, EveryHostLiesUnderTheInvalidDomain) {
  CZekInfo info;
  ASSERT_TRUE(Load(&info, "INFO\\BUILD.ZIF"));
  const struct {
    const char* type;
    const char* key;
  } kHosts[] = {{"servers", "highscore"},  {"servers", "tellafriend"}, {"BUILD", "EMAIL_SERVER"},
                {"BUILD", "MORE_FRW_URL"}, {"BUILD", "SURVEY_LINK"}};
  for (const auto& h : kHosts) {
    std::string host = info.GetString(h.type, nullptr, nullptr, h.key, "");
    const size_t scheme = host.find("://");
    if (scheme != std::string::npos) host = host.substr(scheme + 3);
    host = Lower(host.substr(0, host.find('/')));
    ASSERT_GT(host.size(), 8u) << h.key << " is not set";
    EXPECT_EQ(host.substr(host.size() - 8), ".invalid") << h.key << ": " << host;
  }
}

TEST_F(InfoFiles, LanguageIsEnglish) {
  CZekInfo info;
  ASSERT_TRUE(Load(&info, "info\\language.zif"));
  EXPECT_STREQ(info.GetString("language", nullptr, nullptr, "default", ""), "english");
  CZekInfo texts;
  EXPECT_TRUE(Load(&texts, "info\\lang-english.zif"));
}

// Every text start-up, the first dialogs and the e-mail sign-up's messages look up, once, with a usable
// value.
TEST_F(InfoFiles, EveryTextKeyIsThereOnce) {
  CZekInfo info;
  ASSERT_TRUE(Load(&info, "INFO\\LANG-ENGLISH.ZIF"));
  const char* kKeys[] = {"GAME_TITLE",
                         "ZIS_USER_GUEST",
                         "ERROR_CANTINITQUILLON",
                         "ERROR_DESKTOP_BITDEPTH",
                         "ERROR_DESKTOP_RESOLUTION",
                         "CANTRUNWINDOWED",
                         "CANTRUNWINDOWED256",
                         "ERROR_LOADGAME",
                         "MSG_ABOUT",
                         "MSG_RESETHOMERECORDSCONFIRMATON",
                         "THOUSANDS_SEPARATOR",
                         "CURRENCY_SYMBOL",
                         "CURRENCY_SYMBOL_AT_END",
                         "COMM_ERROR_HEADER",
                         "ZIS_EMAIL_SIGNUP_COMM_ERROR",
                         "ZIS_EMAIL_SIGNUP_OFFLINE"};
  std::map<std::string, std::string> texts;
  CZekInfoType* strings = info.FindType("string");
  ASSERT_NE(strings, nullptr);
  for (CZekInfoBlock* b = strings->GetFirstBlock(); b; b = b->GetNext()) {
    const std::string id = Trim(b->GetString("ID", ""));
    EXPECT_EQ(texts.count(id), 0u) << id << " twice: the first block answers";
    texts[id] = b->GetString("val", "");
  }
  for (const char* key : kKeys) {
    ASSERT_EQ(texts.count(key), 1u) << key;
    const std::string& val = texts[key];
    EXPECT_FALSE(val.empty()) << key;
    // A message-box body is cut into columns at "|"; only the About text is used as a format.
    EXPECT_EQ(val.find('|'), std::string::npos) << key;
    if (std::strcmp(key, "MSG_ABOUT") != 0) { EXPECT_EQ(val.find('%'), std::string::npos) << key; }
  }
  const std::string& about = texts["MSG_ABOUT"];
  const size_t percent = about.find('%');
  ASSERT_NE(percent, std::string::npos);
  EXPECT_EQ(about.compare(percent, 2, "%s"), 0);
  EXPECT_EQ(about.find('%', percent + 1), std::string::npos) << "MSG_ABOUT takes one %s";
  EXPECT_EQ(texts["GAME_TITLE"], "Tycorama Framewick Edition");
  // The guest profile's name is read into 13 characters.
  EXPECT_LE(texts["ZIS_USER_GUEST"].size(), 13u);
  EXPECT_EQ(texts["CURRENCY_SYMBOL_AT_END"], "false");
  EXPECT_FALSE(info.GetBool("string", "ID", "CURRENCY_SYMBOL_AT_END", "VAL", true));
  // The two start-up questions are answered Yes (full screen) or No (quit).
  EXPECT_EQ(texts["ERROR_DESKTOP_RESOLUTION"].back(), '?');
  EXPECT_EQ(texts["ERROR_DESKTOP_BITDEPTH"].back(), '?');
}

// Fonts are read from the archive by the path in "file" and opened by FreeType from memory.
TEST_F(InfoFiles, FontsLoadFromTheArchiveInFreeType) {
  CZekInfo info;
  ASSERT_TRUE(Load(&info, "INFO\\GAME.ZIF"));
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  std::map<std::string, bool> defaults;
  CZekInfoType* fonts = info.FindType("font");
  ASSERT_NE(fonts, nullptr);
  for (CZekInfoBlock* b = fonts->GetFirstBlock(); b; b = b->GetNext()) {
    const std::string name = b->GetString("name", "");
    const std::string file = b->GetString("file", "");
    EXPECT_EQ(file.find('\\'), std::string::npos) << file;
    EXPECT_FALSE(b->GetBool("system", false)) << name << ": the data set's fonts live in the archive";
    defaults[name] = b->GetBool("default", false);
    CRezItem* item = m_rez.GetItemFromFilePath(file.c_str());
    ASSERT_NE(item, nullptr) << file;
    const auto* data = static_cast<const FT_Byte*>(item->Load());
    ASSERT_NE(data, nullptr) << file;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, data, static_cast<FT_Long>(item->GetSize()), 0, &face), 0) << file;
    EXPECT_TRUE(FT_IS_SCALABLE(face)) << file;
    for (FT_ULong c : {FT_ULong('A'), FT_ULong('g'), FT_ULong('$'), FT_ULong('0')})
      EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << file << " lacks " << static_cast<char>(c);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  const std::map<std::string, bool> kFonts{{"Primary", true}, {"Title", false},   {"Comic", false},
                                           {"Cartoon", false}, {"Tahoma", false}, {"Arial", false},
                                           {"Comic Sans MS", false}};
  EXPECT_EQ(defaults, kFonts);
}

}  // namespace
