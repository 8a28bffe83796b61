/*
 * Supplies the game-state tests with generated assets and a wired scene. Jp2Bytes, SmallWave and
 * DejaVuSansBytes produce file bytes, and StartTextEngine brings up text on an archive. SetUp
 * connects the scene, sound bank, screen images and game globals to the fixture's own members,
 * saves the game hooks and captures debug output into traces. TearDown undoes this in roughly
 * reverse order, ending the state manager first and the sprite base last. The log, trace, pixel
 * and message helpers only read what the code under test produced.
 */
#include "GameStateFixture.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/LogFile.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekText.h"
#include "game/app/GameFrame.h"
#include "game/app/GameHooks.h"
#include "game/app/GameStateMgr.h"
#include "game/app/MainSceneLinks.h"
#include "game/app/ScreenPainter.h"
#include "game/app/StartupValues.h"
#include "platform/DSound.h"
#include "platform/Win32Debug.h"

// Points at the running fixture between SetUp and TearDown, and is null otherwise.
GameStateFixture* GameStateFixture::s_current = nullptr;
int (*GameStateFixture::s_registerGameLogics)(CZekScene*) = nullptr;

fixtures::Bytes Jp2Bytes(int w, int h, uint8_t red, uint8_t green, uint8_t blue) {
  // The encoder writes through a file stream, so the picture goes to a temporary file that is read
  // back and then removed.
  const std::string path = testing::TempDir() + "/gamestate_" + std::to_string(std::random_device{}()) + ".jp2";
  opj_image_cmptparm_t parts[3] = {};
  for (auto& p : parts) {
    p.dx = p.dy = 1;
    p.w = static_cast<OPJ_UINT32>(w);
    p.h = static_cast<OPJ_UINT32>(h);
    p.prec = 8;
  }
  opj_image_t* image = opj_image_create(3, parts, OPJ_CLRSPC_SRGB);
  if (!image) return {};
  image->x1 = static_cast<OPJ_UINT32>(w);
  image->y1 = static_cast<OPJ_UINT32>(h);
  const uint8_t values[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < w * h; ++i) image->comps[c].data[i] = values[c];
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  // One layer at rate 0 with distortion allocation and one resolution level gives a lossless,
  // single-level stream.
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;
  params.cp_disto_alloc = 1;
  params.numresolution = 1;
  opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
  opj_stream_t* stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE);
  // The chain stops at the first step that fails; any failure returns empty bytes, as does a
  // failed image creation.
  const bool ok = codec && stream && opj_setup_encoder(codec, &params, image) &&
                  opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
                  opj_end_compress(codec, stream);
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(image);
  fixtures::Bytes bytes;
  if (ok) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::remove(path.c_str());
  return bytes;
}

fixtures::Bytes SmallWave() {
  const uint32_t frames = 32;
  // A 44-byte header plus 32 mono 16-bit frames, which is 64 data bytes, with all samples zero.
  fixtures::Bytes b(44 + frames * 2, 0);
  std::memcpy(b.data(), "RIFF", 4);
  // Offsets follow the canonical header: RIFF size 36 + 64 = 100, PCM format 1, one channel, 22050
  // Hz, byte rate 44100 = 22050 × 2, block align 2, 16 bits.
  fixtures::Put32(b, 4, 36 + frames * 2);
  std::memcpy(b.data() + 8, "WAVEfmt ", 8);
  fixtures::Put32(b, 16, 16);
  fixtures::Put16(b, 20, 1);
  fixtures::Put16(b, 22, 1);
  fixtures::Put32(b, 24, 22050);
  fixtures::Put32(b, 28, 44100);
  fixtures::Put16(b, 32, 2);
  fixtures::Put16(b, 34, 16);
  std::memcpy(b.data() + 36, "data", 4);
  fixtures::Put32(b, 40, frames * 2);
  return b;
}

fixtures::Bytes DejaVuSansBytes() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  return fixtures::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool StartTextEngine(CZekText& engine, CZekInfo& fontInfo, CRezFileSource& source, CRezMgr& archive,
                     const std::string& fonts, const std::string& sysFolder) {
  // The source reads through the archive, and the engine and face info are torn down first so the
  // function can be called again on the same objects.
  source.SetRezMgr(&archive);
  engine.Term();
  fontInfo.Free();
  // Short-circuits: no faces are loaded without FreeType, and no engine is started without the
  // faces.
  return InitFreeType() && fontInfo.Load(fonts.c_str(), static_cast<int32_t>(fonts.size())) &&
         engine.Init(&fontInfo, &source, sysFolder.c_str(), true);
}

namespace {
void CaptureTrace(const char* text, void* user) {
  // user is the traces vector that SetUp registers.
  static_cast<std::vector<std::string>*>(user)->push_back(text);
}
}  // namespace

void GameStateFixture::SetUp() {
  // The base fixture comes first because it owns the scene and the managers wired below.
  SpriteFixture::SetUp();
  s_current = this;
  scene.m_flags |= kSceneWindowed;
  ASSERT_TRUE(soundMgr.Init(nullptr, DSSCL_PRIORITY, 0));
  // Paused so that sounds the states start never end.
  ZekDirectSoundPauseDevice(soundMgr.GetDirectSound(), true);
  bank.SetSceneSoundMgr(&soundMgr);
  ASSERT_TRUE(bank.AttachManager(false));
  scene.m_pSoundBank = &bank;
  scene.m_pSoundMgr = &soundMgr;
  for (CZekImage* image : {&back, &background}) {
    // The id tells the scene which role each image has.
    image->m_id = image == &back ? kImageBackBuffer : kImageBackground;
    image->m_pScene = &scene;
    ASSERT_TRUE(image->Create(kScreenSize, kScreenSize, 32, 0));
  }
  screen.Attach(scene, back, background);
  // Saved before any test changes the hooks, and restored in TearDown.
  m_hooks = g_GameHooks;
  PlatformSetDebugOutputHook(CaptureTrace, &traces);
  g_MainSceneLinks = CMainSceneLinks{};
  g_MainSceneLinks.m_pMainArchive = &archive;
  g_pMainScene = &scene;
  ResetGameFrame();
  g_bDeveloperMode = 0;
  g_nGameMode = 0;
  g_nDialogResult = 0;
  g_bDrawingSuspended = 0;
}

void GameStateFixture::TearDown() {
  // States end first, while the scene, bank and archive they release from are still alive.
  g_GameStateMgr.Term();
  // Dialogs make the dialog surfaces on this fixture's display device, which goes with it.
  ReleaseDialogSurfaces();
  PlatformSetDebugOutputHook(nullptr, nullptr);
  g_GameHooks = m_hooks;
  // Only a test that called StartLog owns the log.
  if (m_logging) {
    g_LogFile.Term();
    g_StartupValues.loggingOn = false;
    m_logging = false;
  }
  g_pMainScene = nullptr;
  // Detached before the images it shows are released.
  screen.Detach(scene);
  scene.m_pSoundMgr = nullptr;
  g_pPlayState = nullptr;
  g_MainSceneLinks = CMainSceneLinks{};
  back.Release();
  background.Release();
  bank.Term();
  archive.Close();
  s_current = nullptr;
  // The base fixture goes last, after everything built on its scene.
  SpriteFixture::TearDown();
}

void GameStateFixture::OpenArchive() { ASSERT_TRUE(archive.Open(root.string().c_str())); }

void GameStateFixture::StartLog() {
  // Ends any log still open; the old file is removed so reading starts from an empty file.
  g_LogFile.Term();
  m_logPath = (root / "game.log").string();
  std::filesystem::remove(m_logPath);
  ASSERT_TRUE(g_LogFile.Init(m_logPath.c_str(), true, false));
  g_StartupValues.loggingOn = true;
  m_logging = true;
  m_logRead = 0;
}

void GameStateFixture::ClearLog() {
  std::ifstream in(m_logPath, std::ios::binary | std::ios::ate);
  // Records the current file size as the read offset; a missing file gives 0.
  m_logRead = in ? static_cast<size_t>(in.tellg()) : 0;
}

std::vector<std::string> GameStateFixture::LogLines() const {
  std::ifstream in(m_logPath, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  // The min keeps the offset in range when the file is shorter than recorded.
  size_t at = std::min(m_logRead, text.size());
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // Each line keeps its newline, and a last line without one still counts.
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

int GameStateFixture::CountTraces(const std::string& text) const {
  int n = 0;
  // A trace that holds the text several times counts once.
  for (const auto& t : traces)
    if (t.find(text) != std::string::npos) ++n;
  return n;
}

uint32_t GameStateFixture::PixelOf(CZekImage& image) {
  CDirSurf* s = image.m_pSurface;
  // Reads the first four bytes of the locked surface and masks off the top byte, so a pixel
  // 0xFF306090 gives 0x306090.
  auto* p = static_cast<uint8_t*>(s->Lock(nullptr));
  uint32_t v = 0;
  std::memcpy(&v, p, 4);
  s->Unlock();
  return v & 0xFFFFFF;
}

std::vector<MSG> GameStateFixture::TakeCommands() {
  std::vector<MSG> out;
  MSG msg;
  // Drains the whole queue; every message that is not WM_COMMAND is discarded.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_COMMAND) out.push_back(msg);
  return out;
}
