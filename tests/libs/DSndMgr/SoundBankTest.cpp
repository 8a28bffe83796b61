// The sound bank over a folder archive on the dummy audio driver: joined names, decoders, intervals,
// prefixes, groups, positions, the sound-on switch and the disabled bank.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "OggFixture.h"
#include "SoundFixtures.h"
#include "engine/core/RezDir.h"
#include "engine/core/RezMgr.h"
#include "engine/core/RezType.h"
#include "libs/DSndMgr/OggVorbisDecode.h"
#include "libs/DSndMgr/SoundBank.h"

namespace fs = std::filesystem;

namespace {

// The bank matches this decoder to files by its extension and type code. Decode counts only
// kOggDecodeOk as success, keeps the full rate and asks for 16-bit output.
class TestOggDecoder : public CZekSoundDecoder {
public:
  TestOggDecoder() {
    m_typeCode = 0x4F4747;
    std::strcpy(m_extension, ".OGG");
  }
  bool Decode(const void* data, DWORD size, BYTE** outData, DWORD* outSize, WAVEFORMATEX** outFormat) override {
    return DecodeOggVorbis(data, size, outFormat, outData, outSize, -1, 0) == kOggDecodeOk;
  }
};

// Creates any missing parent folders before writing the raw bytes.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns the instance at the end of the sound's instance list, or null when it has none.
DSndInstance* LastInstance(CSoundBankItem* item) {
  DSndInstance* last = nullptr;
  for (DSndInstance* i = item->GetSound()->GetFirstInstance(); i; i = i->GetNextInstance()) last = i;
  return last;
}

class SoundBankTest : public ::testing::Test {
protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    // The random seed, a counter and the test name together give each test its own folder;
    // remove_all clears any leftovers from an earlier run.
    m_root = fs::temp_directory_path() / ("soundbank_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                          "_" + std::to_string(serial++) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_root);
    // The manager starts paused so nothing plays in real time. AttachManager(false) needs this
    // started manager, unlike the disabled case at the end.
    ASSERT_TRUE(StartPausedManager(m_mgr));
    m_bank.SetSceneSoundMgr(&m_mgr);
    ASSERT_TRUE(m_bank.AttachManager(false));
    // The frame clock is reset and the sound switch turned back on, because some tests move the
    // clock and one turns sound off.
    SetSoundFrameClock(0);
    g_soundOn = true;
  }
  void TearDown() override {
    // The bank is terminated before its folder is deleted.
    m_bank.Term();
    g_soundOn = true;
    fs::remove_all(m_root);
  }
  std::vector<uint8_t> Tone(int frames, int16_t value = 1000, WORD channels = 1, DWORD rate = 22050) {
    // 100 mono frames make a 200-byte data chunk, which is the size later read back for GAME_BELL.
    return Wave16(channels, rate, std::vector<int16_t>(static_cast<size_t>(frames) * channels, value));
  }
  CRezDir* OpenFolder() {
    if (!m_rez.Open(m_root.string().c_str())) return nullptr;
    return m_rez.GetRootDir();
  }
  // Files one sound by name straight from a one-file archive.
  CSoundBankItem* AddNamed(const char* name, const std::vector<uint8_t>& wave) {
    // The file goes into its own ONE folder, the first item of the first type there is filed, and
    // the folder is deleted. The item must therefore outlive both the local archive and the file.
    WriteFile(m_root / "ONE" / (std::string(name) + ".WAV"), wave);
    CRezMgr rez;
    if (!rez.Open(m_root.string().c_str())) return nullptr;
    CRezDir* one = rez.GetRootDir() ? rez.GetRootDir()->FindSubDir("ONE") : nullptr;
    CRezType* type = one ? one->GetFirstType() : nullptr;
    CSoundBankItem* item = m_bank.AddSound(name, type ? type->GetFirstItem() : nullptr);
    fs::remove_all(m_root / "ONE");
    return item;
  }

  fs::path m_root;
  CGameSoundMgr m_mgr;
  CSoundBank m_bank{nullptr, 0, 0};
  CRezMgr m_rez;
};

TEST_F(SoundBankTest, FolderLoadJoinsNamesAndTheFirstFolderWins) {
  WriteFile(m_root / "GAME" / "BELL.WAV", Tone(100));
  WriteFile(m_root / "GAME" / "SUB" / "KNOCK.WAV", Tone(50));
  WriteFile(m_root / "GAME" / "BROKEN.WAV", std::vector<uint8_t>(40, 'x'));
  WriteFile(m_root / "GAME" / "MUSIC.OGG", EncodeOgg(Sine(2000, 1, 22050, 300, 8000), 1, 22050, "4000"));
  WriteFile(m_root / "LATER" / "BELL.WAV", Tone(300));
  CRezDir* root = OpenFolder();
  ASSERT_NE(root, nullptr);

  // Two sounds are filed: BELL and SUB/KNOCK. BROKEN is 40 bytes of 'x', and MUSIC.OGG has no
  // decoder yet, so neither is counted. Names join the prefix and subfolder names with "_", and
  // lookup is case-sensitive.
  EXPECT_EQ(m_bank.AddSoundsFromRezDir(root->FindSubDir("GAME"), "GAME", "_"), 2);
  ASSERT_NE(m_bank.FindSound("GAME_BELL"), nullptr);
  EXPECT_NE(m_bank.FindSound("GAME_SUB_KNOCK"), nullptr);
  EXPECT_EQ(m_bank.FindSound("GAME_MUSIC"), nullptr);  // "OGG" without a decoder is not filed
  EXPECT_EQ(m_bank.FindSound("GAME_BROKEN"), nullptr);
  EXPECT_EQ(m_bank.FindSound("game_bell"), nullptr);

  TestOggDecoder ogg;
  ASSERT_TRUE(m_bank.RegisterDecoder(&ogg));
  // The second scan files only GAME_MUSIC, because names already filed are not counted again. Its
  // size, 4000, comes from the ORIGSIZE comment.
  EXPECT_EQ(m_bank.AddSoundsFromRezDir(root->FindSubDir("GAME"), "GAME", "_"), 1);
  ASSERT_NE(m_bank.FindSound("GAME_MUSIC"), nullptr);
  EXPECT_EQ(m_bank.FindSound("GAME_MUSIC")->GetSound()->GetSize(), 4000u);

  // LATER's BELL maps to GAME_BELL, which already exists, so nothing is filed and the 200-byte
  // first sound stays. With an empty prefix the name is plain BELL.
  EXPECT_EQ(m_bank.AddSoundsFromRezDir(root->FindSubDir("LATER"), "GAME", "_"), 0);
  EXPECT_EQ(m_bank.FindSound("GAME_BELL")->GetSound()->GetSize(), 200u);
  EXPECT_EQ(m_bank.AddSoundsFromRezDir(root->FindSubDir("LATER"), "", "_"), 1);
  EXPECT_NE(m_bank.FindSound("BELL"), nullptr);

  // Filing order is map order.
  std::vector<std::string> names;
  for (CSoundBankItem* i = m_bank.GetFirstSound(); i; i = m_bank.GetNextSound(i)) names.push_back(m_bank.GetSoundName(i));
  EXPECT_EQ(names.size(), 4u);
  // Here the name filed last, BELL, is also the last one visited.
  EXPECT_EQ(names.back(), "BELL");
  EXPECT_STREQ(m_bank.GetSoundName(nullptr), "");
}

TEST_F(SoundBankTest, MinimumIntervalCountsOnTheFrameClock) {
  CSoundBankItem* item = AddNamed("CLICK", Tone(10));
  ASSERT_NE(item, nullptr);
  item->SetInterval(500);
  SetSoundFrameClock(1000);
  // The gap is counted in frame-clock units: at 1499 only 499 have passed, so both start calls are
  // refused. At exactly 1500 the start is allowed and recorded.
  EXPECT_TRUE(m_bank.PlaySound("CLICK"));  // a new item's first start is never refused
  SetSoundFrameClock(1499);
  EXPECT_FALSE(m_bank.PlaySound("CLICK"));
  EXPECT_FALSE(m_bank.PlaySoundEx("CLICK", 100, 0, 0, false));
  SetSoundFrameClock(1500);
  EXPECT_TRUE(m_bank.PlaySound("CLICK"));
  EXPECT_EQ(item->GetLastStart(), 1500u);

  CSoundBankItem* early = AddNamed("EARLY", Tone(10));
  early->SetInterval(500);
  // A first start is allowed even though the clock has advanced only 100 from zero.
  SetSoundFrameClock(100);  // earlier than the interval after the clock's start
  EXPECT_TRUE(m_bank.PlaySound("EARLY"));
  EXPECT_FALSE(m_bank.PlaySound("MISSING"));
}

TEST_F(SoundBankTest, DefaultIntervalGoesToNewItems) {
  // The default must be set before the item is created, since it is applied to new items.
  m_bank.SetDefaultInterval(250);
  CSoundBankItem* item = AddNamed("POP", Tone(10));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetInterval(), 250u);
}

TEST_F(SoundBankTest, RemoveByPrefixMatchesTheStartOnly) {
  ASSERT_NE(AddNamed("TITLE_BELL", Tone(10)), nullptr);
  ASSERT_NE(AddNamed("GAME_TITLE", Tone(10)), nullptr);
  ASSERT_NE(AddNamed("TITLEBAR", Tone(10)), nullptr);
  // Only names that begin with the prefix followed by the separator are removed. TITLEBAR lacks
  // the "_", and GAME_TITLE has the prefix only in the middle.
  EXPECT_EQ(m_bank.RemoveSoundsWithPrefix("TITLE", "_"), 1);
  EXPECT_EQ(m_bank.FindSound("TITLE_BELL"), nullptr);
  EXPECT_NE(m_bank.FindSound("GAME_TITLE"), nullptr);
  EXPECT_NE(m_bank.FindSound("TITLEBAR"), nullptr);
  EXPECT_EQ(m_bank.GetCount(), 2);
}

TEST_F(SoundBankTest, GroupsTakeVolumeAndStopsApart) {
  // With no sounds filed, the call reports false.
  EXPECT_FALSE(m_bank.StopAllExceptGroups(2));  // no sound at all
  CSoundBankItem* music = AddNamed("MUSIC", Tone(1000));
  CSoundBankItem* effect = AddNamed("EFFECT", Tone(1000));
  music->SetGroupFlags(2);
  ASSERT_TRUE(m_bank.PlaySoundEx("MUSIC", 100, 0, 0, true));
  ASSERT_TRUE(m_bank.PlaySoundEx("EFFECT", 100, 0, 0, true));
  // No filed item is in group 0, so setting its volume reports false. Group 2 sets only MUSIC, and
  // EFFECT keeps a raw volume of 0.
  EXPECT_FALSE(m_bank.SetGroupVolume(0, 40));
  ASSERT_TRUE(m_bank.SetGroupVolume(2, 40));
  EXPECT_EQ(music->GetSound()->GetVolumeRaw(), PercentToAttenuation(40));
  EXPECT_EQ(effect->GetSound()->GetVolumeRaw(), 0);
  // Only EFFECT is stopped; MUSIC keeps playing because it is in group 2.
  ASSERT_TRUE(m_bank.StopAllExceptGroups(2));
  EXPECT_TRUE(music->GetSound()->IsPlaying());
  EXPECT_FALSE(effect->GetSound()->IsPlaying());
  EXPECT_FALSE(m_bank.StopAllExceptGroups(0));
}

TEST_F(SoundBankTest, PlayAtPansByDistance) {
  CSoundBankItem* item = AddNamed("STEP", Tone(1000));
  ASSERT_NE(item, nullptr);
  const int spreadDefault = kSoundScreenWidth / 3;
  const struct {
    // pan = (x - centre) * 100 / spread, with the distance capped at maxOffset and the result
    // clamped to ±100. For example, (350 - 500) * 100 / 300 = -50, and for 900 the offset 400 is
    // capped to 100, giving 100 * 100 / 400 = 25.
    int x, centre, maxOffset, spread, pan;
  } cases[] = {
      {512, 0, 0, 0, 0},                                      // default centre: half the screen width
      {512 + 10 * spreadDefault, 0, 0, 0, 100},               // far right: full pan
      {512 - 10 * spreadDefault, 0, 0, 0, -100},
      {512 + 170, 0, 0, 0, 170 * 100 / spreadDefault},
      {350, 500, 1000, 300, -50},
      {900, 500, 100, 400, 25},                               // maxOffset smaller than spread caps the distance
      {500 + 3000, 500, 1000, 300, 100},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(item->PlayAt(c.x, c.centre, c.maxOffset, c.spread)) << c.x;
    LONG raw = 0;
    LastInstance(item)->GetBuffer()->GetPan(&raw);
    // A right pan p gives the negated table entry at 100 - p; a left pan gives the entry at 100 +
    // p.
    LONG expect = c.pan >= 0 ? -g_dsndVolumeTable[100 - c.pan] : g_dsndVolumeTable[100 + c.pan];
    EXPECT_EQ(raw, expect) << c.x << " " << c.centre;
    // Stopping every instance means the next case reads only its own new instance.
    item->GetSound()->StopAll();
  }
}

TEST_F(SoundBankTest, SoundOffSwitchRefusesEveryNamedStart) {
  CSoundBankItem* item = AddNamed("BEEP", Tone(100));
  // With the switch off, named starts, PlaySoundEx and PlayAt are all refused, and nothing begins
  // playing.
  g_soundOn = false;
  EXPECT_FALSE(m_bank.PlaySound("BEEP"));
  EXPECT_FALSE(m_bank.PlaySoundEx("BEEP", 100, 0, 0, false));
  EXPECT_FALSE(item->PlayAt(600));
  EXPECT_FALSE(item->GetSound()->IsPlaying());
  g_soundOn = true;
  EXPECT_TRUE(m_bank.PlaySound("BEEP"));
}

TEST_F(SoundBankTest, PrimaryFormatFromTheFirstSoundTurnsStereo) {
  ASSERT_NE(AddNamed("FIRST", Tone(10, 1, 1, 22050)), nullptr);
  ASSERT_NE(AddNamed("SECOND", Tone(10, 1, 2, 44100)), nullptr);
  // The rate comes from FIRST (22050), not SECOND. Forcing stereo gives nBlockAlign 2 * 2 = 4 and
  // 22050 * 4 = 88200 bytes per second.
  ASSERT_TRUE(m_bank.SetPrimaryFormatFromFirstSound(true, true));
  WAVEFORMATEX f{};
  ASSERT_EQ(m_mgr.GetPrimaryBuffer()->GetFormat(&f, sizeof(f), nullptr), DS_OK);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  EXPECT_EQ(f.nBlockAlign, 4);
  EXPECT_EQ(f.nAvgBytesPerSec, 88200u);
}

TEST_F(SoundBankTest, TenDecoderSlots) {
  TestOggDecoder decoders[11];
  // Ten registrations succeed, and the eleventh finds no free slot.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(m_bank.RegisterDecoder(&decoders[i]));
  EXPECT_FALSE(m_bank.RegisterDecoder(&decoders[10]));
}

TEST_F(SoundBankTest, TermReleasesTheDevice) {
  ASSERT_NE(AddNamed("ANY", Tone(10)), nullptr);
  // Term empties the bank, turns the device off and drops the bank's manager pointer.
  m_bank.Term();
  EXPECT_EQ(m_bank.GetCount(), 0);
  EXPECT_FALSE(m_mgr.IsEnabled());
  EXPECT_EQ(m_bank.GetMgr(), nullptr);
}

TEST(SoundBankDisabled, WithoutAManagerEverythingAnswersNothing) {
  CSoundBank bank(nullptr, 0, 0);
  // AttachManager(false) fails both with no manager and with one that was never started.
  // AttachManager(true) succeeds and leaves the bank disabled but valid, after which every call
  // returns null, false or 0.
  EXPECT_FALSE(bank.AttachManager(false));
  CGameSoundMgr offMgr;  // never started: no device
  bank.SetSceneSoundMgr(&offMgr);
  EXPECT_FALSE(bank.AttachManager(false));
  ASSERT_TRUE(bank.AttachManager(true));
  EXPECT_TRUE(bank.IsDisabled());
  EXPECT_TRUE(bank.IsValid());
  std::vector<uint8_t> wave = Wave16(1, 22050, std::vector<int16_t>(10, 1));
  EXPECT_EQ(bank.AddSound("X", nullptr), nullptr);
  EXPECT_EQ(bank.AddSoundsFromRezDir(nullptr, "GAME", "_"), 0);
  EXPECT_FALSE(bank.PlaySound("X"));
  EXPECT_FALSE(bank.PlaySoundEx("X", 100, 0, 0, false));
  EXPECT_EQ(bank.GetFirstSound(), nullptr);
  EXPECT_FALSE(bank.SetGroupVolume(2, 50));
  EXPECT_FALSE(bank.StopAllExceptGroups(2));
  EXPECT_FALSE(bank.SetPrimaryFormatFromFirstSound(true, true));
  // The effects volume stays at 100 through all of these calls.
  EXPECT_EQ(g_soundEffectsVolume, 100);
}

}  // namespace
