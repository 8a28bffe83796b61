// Start-up on the shipped data, one case per road through the sequence.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "engine/core/RezFileSource.h"
#include "engine/core/RezMgr.h"
#include "engine/core/ZekInfo.h"
#include "engine/graphics/ZekScene.h"
#include "engine/graphics/ZimScript.h"
#include "game/app/GameFrame.h"
#include "game/app/GameMgr.h"
#include "game/app/GameStartup.h"
#include "game/app/LocText.h"
#include "game/app/StartupValues.h"
#include "game/app/StateFactory.h"
#include "game/app/UserMgr.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32File.h"
#include "platform/Win32Gdi.h"
#include "platform/Win32Ime.h"
#include "platform/Win32Profile.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Time.h"
#include "platform/Win32Window.h"
#include "platform/WinRand.h"

namespace startup_test {
namespace {

namespace fs = std::filesystem;

// Most cases write this text as the whole settings file: logging on, so the checks can read the
// log, and a windowed start. The case answered No compares the file after the run with this exact
// text to show that nothing was saved.
constexpr const char* kLoggingWindowed = "[Internal]\nEnableLogging=1\n[Display]\nFullScreen=0\n";

// Scene attempts seen by the display seam: (depth, flags); the attempts numbered in `failing` fail.
struct SceneAttempt {
  // The colour depth the start asked for, as passed to the scene's Init.
  int depth;
  // The flags passed to the scene's Init unchanged. The checks compare them as whole values and do
  // not read single bits.
  uint32_t flags;
};
// One entry per call through the seam, in call order, so entry 0 is attempt 1. Only
// FailSceneAttempts clears it.
std::vector<SceneAttempt> g_attempts;
// Attempt numbers, counted from 1, that RecordingSceneInit refuses.
std::vector<int> g_failing;
// Records the attempt first, so refused attempts are counted too. It then returns false without
// touching the scene, or hands the call to the real Init. With failing {1, 2}, the first two calls
// return false and the third makes the scene.
bool RecordingSceneInit(CZekScene* scene, HWND window, int width, int height, int depth, uint32_t flags) {
  g_attempts.push_back({depth, flags});
  // The attempt's number is the vector's size after the push, which makes the numbers in g_failing
  // start at 1.
  for (int n : g_failing)
    if (n == static_cast<int>(g_attempts.size())) return false;
  return scene->Init(window, width, height, depth, flags);
}
// Clears the record and stores the numbers before installing the seam, so the next StartGame
// counts from attempt 1.
void FailSceneAttempts(std::vector<int> failing) {
  g_attempts.clear();
  g_failing = std::move(failing);
  SetStartupSceneInitForTest(RecordingSceneInit);
}

// A build whose files leave out a host key falls back on a built-in host: every one of those lies under
// the reserved ".invalid" domain, so the shipped game reaches no server this project does not run.
TEST(StartupDefaults, EveryBuiltInHostLiesUnderTheInvalidDomain) {
  // A default-constructed value set holds the built-in values, before any build file has been
  // read.
  const CStartupValues d;
  for (std::string host : {std::string(d.scoreHost), std::string(d.tellAFriendHost), std::string(d.moreGamesUrl),
                           std::string(d.emailServer), std::string(d.surveyLink)}) {
    if (host.empty()) continue;  // nothing is reached without an address
    const size_t scheme = host.find("://");
    if (scheme != std::string::npos) host = host.substr(scheme + 3);
    host = host.substr(0, host.find('/'));
    // ".invalid" is 8 characters, so this requires a name in front of it. It also stops the substr
    // below from starting at a wrapped position.
    ASSERT_GT(host.size(), 8u) << host;
    EXPECT_EQ(host.substr(host.size() - 8), ".invalid") << host;
  }
}

// Reads through the running game's text table. The buffer starts empty and holds at most 255
// characters, so it only suits short texts such as captions and box bodies.
std::string LocText(const char* key) {
  char text[256] = "";
  CopyLocText(text, key);
  return text;
}

// A text as the shipped language file holds it (read without starting the game, so it is there after a
// start-up that failed and was shut down).
std::string ShippedText(const char* key) {
  CRezMgr archive;
  // Each step that fails returns its own marker. A failed comparison then shows which step failed
  // instead of an empty string.
  if (!archive.Open(ShippedData().string().c_str())) return "(no archive)";
  CRezFileSource source(&archive);
  CZekInfo texts;
  if (!texts.Load("info\\lang-english.zif", &source, nullptr)) return "(no texts)";
  // Asks for the "val" of the "string" entry whose "ID" is the key, with "(missing)" as the
  // fallback.
  return texts.GetString("string", "ID", key, "val", "(missing)");
}

// A profile named Alice in the settings file, with the stored version tag.
void StoreProfile(const fs::path& settings, const char* storedSuffix) {
  // The data folder may not exist before the game has first started.
  fs::create_directories(settings.parent_path());
  // Emptying the manager makes the stored file hold only this one profile.
  g_UserMgr.Clear();
  g_UserMgr.AddUser("Alice", true);
  g_UserMgr.Save(settings.string().c_str(), g_UserMgr.GetUser(0)->Guid);
  // Written after Save, so the stored tag is exactly the one the case gives. The start compares it
  // with the build's suffix; see the ShouldDropProfiles rows at the end.
  WritePrivateProfileStringA("Misc", "VersionSuffix", storedSuffix, settings.string().c_str());
  WritePrivateProfileStringA("Display", "FullScreen", "0", settings.string().c_str());
  // Emptied again so the started game can only know the profile by reading it from the file.
  g_UserMgr.Clear();
}

// The settings file as a case arranged it, for its check.
std::string g_settingsBefore;

// One row per road through start-up. Runs calls arrange, then StartGame with commandLine,
// expecting starts, then check.
struct StartupCase {
  // Also the test's generated name, so it has to be a valid gtest test name.
  const char* name;
  std::function<void(class StartupTest&)> arrange;
  const char* commandLine;
  bool starts;
  std::function<void(class StartupTest&)> check;
};

// gtest prints a parameter with this in failure messages, so a failing row shows its name rather
// than its bytes.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

// The using-declarations make the fixture's protected members public. The free functions in kCases
// reach them through the StartupTest& they are given.
class StartupTest : public StartupFixture, public ::testing::WithParamInterface<StartupCase> {
 public:
  using StartupFixture::appData;
  using StartupFixture::root;
  using StartupFixture::UseExecutableFolder;
  using StartupFixture::DataFolder;
  using StartupFixture::debugLines;
  using StartupFixture::exeFolder;
  using StartupFixture::LogFile;
  using StartupFixture::SettingsFile;
  using StartupFixture::WriteLoose;
  using StartupFixture::WriteSettings;
  using StartupFixture::CurrentStateId;
  using StartupFixture::StopGame;
};

// An application-data folder under the test's own whose path is `length` characters long (made).
fs::path AppDataOfLength(const fs::path& under, size_t length) {
  // The length is under, a separator, 100 characters, a separator, then the rest. For a length of
  // 240 this is under.size() + 1 + 100 + 1 + (240 - under.size() - 102) = 240. Length must be at
  // least under.size() + 102, or the unsigned subtraction wraps.
  const fs::path folder = under / std::string(100, 'a') / std::string(length - under.string().size() - 102, 'b');
  fs::create_directories(folder);
  return folder;
}

// Every scripted box as "caption|text" on a line of its own, for whole-text comparisons and
// failure messages.
std::string Boxes() {
  std::string all;
  for (const auto& box : PlatformScriptedMessageBoxes()) all += box.caption + "|" + box.text + "\n";
  return all;
}

// Each row's arrange runs on a fresh fixture. A check that needs the shutdown writes calls
// StopGame itself.
const StartupCase kCases[] = {
    {"DeveloperSwitchInsideAWordTurnsDeveloperModeOn", [](StartupTest& t) { t.WriteSettings(kLoggingWindowed); },
     "x-VXUBKGA:655y", true,
     [](StartupTest&) {
       // The switch counts even inside a longer argument. It sets both the start-up value and the
       // global flag.
       EXPECT_TRUE(g_StartupValues.developerMode);
       EXPECT_EQ(1, g_bDeveloperMode);
     }},
    {"DeveloperSwitchInLowerCaseDoesNothing", [](StartupTest& t) { t.WriteSettings(kLoggingWindowed); },
     "-vxubkga:655", true, [](StartupTest&) { EXPECT_FALSE(g_StartupValues.developerMode); }},
    {"LoggingOffLeavesAnOldLogUntouched",
     [](StartupTest& t) {
       t.WriteSettings("[Internal]\nEnableLogging=0\n[Display]\nFullScreen=0\n");
       WriteFile(t.LogFile(), "old run\n");
     },
     "", true,
     [](StartupTest& t) {
       EXPECT_FALSE(g_StartupValues.loggingOn);
       EXPECT_EQ("old run\n", ReadFile(t.LogFile()));
     }},
    {"LoggingOnReplacesAnOldLog",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       WriteFile(t.LogFile(), "old run\n");
     },
     "", true,
     [](StartupTest& t) {
       std::string log = ReadFile(t.LogFile());
       // Found at position 0 means the log starts with the new run's first lines. The old run was
       // replaced, not appended to.
       EXPECT_EQ(0u, log.find("Logging intitialized (with flushing)\nApplication ")) << log.substr(0, 200);
       EXPECT_EQ(std::string::npos, log.find("old run"));
     }},
    {"WithoutAnApplicationDataFolderEverythingLivesBesideTheExecutable",
     [](StartupTest& t) {
       // A null override means the system reports no application-data folder.
       PlatformSetSpecialFolderOverride(true, nullptr);
       WriteFile(t.exeFolder / "TycoramaFramewick.ini", kLoggingWindowed);
     },
     "", true,
     [](StartupTest& t) {
       // The data folder is the executable's folder with a trailing separator.
       EXPECT_EQ((t.exeFolder.string() + "/"), std::string(g_StartupValues.dataFolder));
       EXPECT_TRUE(fs::exists(t.exeFolder / "TycoramaFramewick.log"));
       // Nothing was made under the application-data folder.
       EXPECT_FALSE(fs::exists(t.appData / "Vantrel"));
     }},
    {"WithoutAnyDataFolderStartUpEndsWithItsMessage",
     [](StartupTest& t) {
       // No application-data folder, and an executable path too long to be read whole.
       PlatformSetSpecialFolderOverride(true, nullptr);
       // The working folder is the executable's folder here. The relative check at the end
       // therefore also looks there.
       t.UseExecutableFolder(t.root / std::string(300, 'x'));
       fs::current_path(t.exeFolder);
     },
     "", false,
     [](StartupTest& t) {
       EXPECT_STREQ("", g_StartupValues.dataFolder);
       EXPECT_EQ(Boxes(), std::string("TYCORAMA Framewick Edition|") + kNoDataFolderText + "\n");
       // Nothing was written into the working folder.
       EXPECT_FALSE(fs::exists(t.exeFolder / "TycoramaFramewick.ini"));
       EXPECT_FALSE(fs::exists(t.exeFolder / "TycoramaFramewick.log"));
       EXPECT_FALSE(fs::exists(fs::path("TycoramaFramewick.ini")));
     }},
    // The data folder is the application-data folder and "\\Vantrel\\TycoramaFramewick\\" (27 characters).
    // One whose path does not fit 259 characters is no folder, rather than the folder a cut path names.
    {"ADataFolderPathTooLongEndsStartUpWithItsMessage",
     [](StartupTest& t) { PlatformSetSpecialFolderOverride(true, AppDataOfLength(t.appData, 240).string().c_str()); },
     "", false,
     [](StartupTest& t) {
       // 240 characters plus the 27 of the data folder's tail makes 267. That is more than 259, so
       // the folder is taken as none.
       EXPECT_STREQ("", g_StartupValues.dataFolder);
       EXPECT_EQ(Boxes(), std::string("TYCORAMA Framewick Edition|") + kNoDataFolderText + "\n");
       // is_empty throws on a path that does not exist, so this check also needs that folder to be
       // present.
       EXPECT_TRUE(fs::is_empty(AppDataOfLength(t.appData, 240) / "Vantrel"));
     }},
    // A data folder of 250 characters leaves no room for the settings file's name: nothing is written under
    // a cut name there.
    {"ASettingsFilePathTooLongEndsStartUpWithItsMessage",
     [](StartupTest& t) { PlatformSetSpecialFolderOverride(true, AppDataOfLength(t.appData, 223).string().c_str()); },
     "", false,
     [](StartupTest& t) {
       // 223 + 27 = 250 fits as a folder, but adding the settings file's name goes past 259.
       EXPECT_EQ(250u, std::string(g_StartupValues.dataFolder).size());
       EXPECT_STREQ("", g_StartupValues.settingsFile);
       EXPECT_EQ(Boxes(), std::string("TYCORAMA Framewick Edition|") + kNoDataFolderText + "\n");
       EXPECT_TRUE(fs::is_empty(AppDataOfLength(t.appData, 223) / "Vantrel" / "TycoramaFramewick"));
     }},
    // A writer killed mid-write leaves "<file>.new.<pid>.<n>"; the next start removes those of processes
    // no longer running (no pid reaches 999999999) and keeps anything else.
    {"StaleSettingsTemporariesAreRemovedAtStart",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       // Two temporaries of the same dead pid and different counters, one for each file written
       // this way.
       WriteFile(t.DataFolder() / "TycoramaFramewick.ini.new.999999999.4", "[Misc]\nNumU");
       WriteFile(t.DataFolder() / "Registry.ini.new.999999999.0", "[Software");
       // No pid and counter follow ".new.", so the name is not a writer's temporary.
       WriteFile(t.DataFolder() / "TycoramaFramewick.ini.new.notes", "kept");
     },
     "", true,
     [](StartupTest& t) {
       EXPECT_FALSE(fs::exists(t.DataFolder() / "TycoramaFramewick.ini.new.999999999.4"));
       EXPECT_FALSE(fs::exists(t.DataFolder() / "Registry.ini.new.999999999.0"));
       EXPECT_TRUE(fs::exists(t.DataFolder() / "TycoramaFramewick.ini.new.notes"));
     }},
    // A save's write killed midway leaves "<save>.tmp" (210000 bytes) beside the save; the next start removes
    // those of every mode and profile, keeps the saves, and keeps files of other names.
    {"StaleSaveTemporariesAreRemovedAtStart",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       WriteFile(t.DataFolder() / "TycoramaFramewick_Campaign_0A-1.sav", "the save");
       WriteFile(t.DataFolder() / "TycoramaFramewick_Campaign_0A-1.sav.tmp", std::string(210000, 'q'));
       // A second mode and a lower-case Guid part: the clean-up is not tied to one mode or one
       // spelling.
       WriteFile(t.DataFolder() / "TycoramaFramewick_Casual_0b-2.sav.tmp", std::string(105000, 'q'));
       // Without the game's file-name prefix, this ".sav.tmp" is not the game's temporary.
       WriteFile(t.DataFolder() / "Notes.sav.tmp", "kept");
       // A directory with a temporary's name is kept: only files are removed.
       fs::create_directories(t.DataFolder() / "TycoramaFramewick_Kept.sav.tmp");
     },
     "", true,
     [](StartupTest& t) {
       EXPECT_EQ(ReadFile(t.DataFolder() / "TycoramaFramewick_Campaign_0A-1.sav"), "the save");
       EXPECT_FALSE(fs::exists(t.DataFolder() / "TycoramaFramewick_Campaign_0A-1.sav.tmp"));
       EXPECT_FALSE(fs::exists(t.DataFolder() / "TycoramaFramewick_Casual_0b-2.sav.tmp"));
       EXPECT_TRUE(fs::exists(t.DataFolder() / "Notes.sav.tmp"));
       EXPECT_TRUE(fs::is_directory(t.DataFolder() / "TycoramaFramewick_Kept.sav.tmp"));
     }},
    {"RegistryValuesLiveInTheDataFolderBesideTheSettings",
     [](StartupTest& t) { t.WriteSettings(kLoggingWindowed); }, "", true,
     [](StartupTest& t) {
       // Stopping runs the shutdown that writes the options.
       t.StopGame();
       // The options written at exit put the version into the registry file of the data folder.
       EXPECT_NE(std::string::npos, ReadFile(t.DataFolder() / "Registry.ini").find("Version"));
     }},
    {"LooseBuildFileReplacesTheArchiveCopyEntirely",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       t.WriteLoose("build.zif", "[BUILD]\nVANTREL_BUTTON=true\n");
     },
     "", true,
     [](StartupTest& t) {
       EXPECT_TRUE(g_StartupValues.vantrelButton);
       // The archive copy turns the later logos off; it was not read at all.
       EXPECT_TRUE(g_StartupValues.doLogo[2]);
       // Logo 1 was not skipped, so the start is on the logo screen.
       EXPECT_EQ(kStateLogo, t.CurrentStateId());
     }},
    {"UnknownExecutableFolderReadsNoLooseFileFromTheWorkingFolder",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       t.WriteLoose("build.zif", "[BUILD]\nVANTREL_BUTTON=true\n");
       t.WriteLoose("language.zif", "[language]\ndefault=french\n");
       // A path too long to be read whole leaves the executable's folder unknown; the working folder
       // holds the data and the loose files.
       t.UseExecutableFolder(t.root / std::string(300, 'x'));
       fs::current_path(t.exeFolder);
     },
     "", true,
     [](StartupTest& t) {
       // An empty executable folder means no loose file is looked for at all, including in the
       // working folder.
       EXPECT_STREQ("", g_StartupValues.exeFolder);
       EXPECT_FALSE(g_StartupValues.vantrelButton);
       EXPECT_FALSE(g_StartupValues.doLogo[2]);  // the archive's build file answered
       EXPECT_STREQ("english", g_StartupValues.language);
     }},
    {"ShippedBuildFileTurnsTheLaterLogosOff", [](StartupTest& t) { t.WriteSettings(kLoggingWindowed); }, "", true,
     [](StartupTest& t) {
       // The archive's build file turns logos 2 to 5 off and gives the shipped version text.
       for (int n = 2; n <= 5; ++n) EXPECT_FALSE(g_StartupValues.doLogo[n]) << n;
       EXPECT_STREQ("v1.0.frw", g_StartupValues.versionText);
       EXPECT_EQ(kStateLogo, t.CurrentStateId());
     }},
    {"EveryBuildParameterIsReadFromItsBlock",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       t.WriteLoose("build.zif",
                    "[BUILD]\nMORE_GAMES_BUTTON=false\nMORE_GAMES_BUTTON_X=11\nMORE_GAMES_BUTTON_Y=12\n"
                    "MORE_FRW_URL=http://more.example/all\nVANTREL_BUTTON=true\nDO_EMAIL_CAPTURE=true\n"
                    "REDUNDANT_EMAIL_POST=false\nEMAIL_SERVER=mail.example\nEMAIL_FILE=/sign/up\n"
                    "EMAIL_POST_STRING=to=%s\nDO_LOGO_2=false\nDO_LOGO_3=false\nDO_LOGO_4=false\nDO_LOGO_5=true\n"
                    "REGISTRY_FOLDER=Software\\\\Acme\\\\Game\nVERSION_SUFFIX=abc\nCHANNEL_ID=ch9\n"
                    "DISABLE_TITLE_SCREEN_VERSION_DISPLAY=true\nREMOVE_INTERNET_HIGH_SCORE_TABS=true\n"
                    "EXTERNAL_LOADING_SCREEN=load.png\nEXTERNAL_TITLE_SCREEN=title.png\nDO_SURVEY_LINK=true\n"
                    "SURVEY_LINK=http://survey.example/\nDO_TITLE_LOGO2=true\nTITLE_LOGO2_X=5\nTITLE_LOGO2_Y=6\n"
                    "ENABLE_IME_ONLY_IN_TEXT_DIALOGS=true\nENABLE_IME_MIN_VERSION=77\n");
       // The two suffixes answer only from their own blocks.
       t.WriteLoose("partner.zif", "[PARTNER]\nPARTNER_VERSION_SUFFIX=pp\n[BUILD]\nLOCALIZE_VERSION_SUFFIX=no\n");
       t.WriteLoose("localize.zif", "[LOCALIZE]\nLOCALIZE_VERSION_SUFFIX=ll\n");
       // Region and score host come from their own sections of this file.
       t.WriteLoose("config.zif", "[locale]\nregion=europe\n[servers]\nhighscore=scores.example\n");
     },
     "", true,
     [](StartupTest&) {
       const CStartupValues& v = g_StartupValues;
       EXPECT_FALSE(v.moreGamesButton);
       EXPECT_EQ(11, v.moreGamesButtonX);
       EXPECT_EQ(12, v.moreGamesButtonY);
       EXPECT_STREQ("http://more.example/all", v.moreGamesUrl);
       EXPECT_TRUE(v.vantrelButton);
       EXPECT_TRUE(v.emailSignUpEnabled);
       EXPECT_FALSE(v.redundantEmailPost);
       EXPECT_STREQ("mail.example", v.emailServer);
       EXPECT_STREQ("/sign/up", v.emailFile);
       EXPECT_STREQ("to=%s", v.emailPostString);
       EXPECT_FALSE(v.doLogo[2]);
       EXPECT_FALSE(v.doLogo[3]);
       EXPECT_FALSE(v.doLogo[4]);
       EXPECT_TRUE(v.doLogo[5]);
       EXPECT_STREQ("Software\\Acme\\Game", v.registryFolder);
       EXPECT_STREQ("abc", v.versionSuffix);
       EXPECT_STREQ("ch9", v.channelId);
       EXPECT_TRUE(v.disableTitleVersion);
       EXPECT_TRUE(v.removeInternetScoreTabs);
       EXPECT_STREQ("load.png", v.externalLoadingScreen);
       EXPECT_STREQ("title.png", v.externalTitleScreen);
       EXPECT_TRUE(v.surveyLinkOn);
       EXPECT_STREQ("http://survey.example/", v.surveyLink);
       EXPECT_TRUE(v.doTitleLogo2);
       EXPECT_EQ(5, v.titleLogo2X);
       EXPECT_EQ(6, v.titleLogo2Y);
       EXPECT_STREQ("pp", v.partnerVersionSuffix);
       EXPECT_STREQ("ll", v.localizeVersionSuffix);
       // The suffixes follow in partner, build, localize order, each after a dot.
       EXPECT_STREQ("v1.0.pp.abc.ll", v.versionText);
       EXPECT_TRUE(v.enableImeOnlyInTextDialogs);
       EXPECT_EQ(77, v.enableImeMinVersion);
       EXPECT_STREQ("europe", v.region);
       EXPECT_STREQ("scores.example", v.scoreHost);
       // Shut-down would open the survey page and write the options under that registry key.
       g_StartupValues.surveyLinkOn = false;
       // Copies the built-in folder back, cut to the field if need be.
       std::snprintf(g_StartupValues.registryFolder, sizeof(g_StartupValues.registryFolder), "%s",
                     CStartupValues().registryFolder);
     }},
    // A value longer than its field keeps the field's value rather than a cut one; one that fits exactly
    // is taken.
    {"ABuildParameterLongerThanItsFieldKeepsItsValue",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       // 31 characters is one more than the suffix field takes. 128 fills the channel field
       // exactly.
       t.WriteLoose("build.zif",
                    "[BUILD]\nVERSION_SUFFIX=" + std::string(31, 's') + "\nCHANNEL_ID=" + std::string(128, 'c') + "\n");
     },
     "", true,
     [](StartupTest& t) {
       // The too-long value leaves the built-in "frw" in place and logs the kept value.
       EXPECT_STREQ("frw", g_StartupValues.versionSuffix);
       EXPECT_EQ(std::string(128, 'c'), g_StartupValues.channelId);
       EXPECT_NE(std::string::npos,
                 ReadFile(t.LogFile()).find("Build parameter VERSION_SUFFIX is longer than its 30 characters: kept "
                                            "\"frw\"\n"));
     }},
    {"SkipLogo1StartsOnTheTitleScreen",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       t.WriteLoose("build.zif", "[BUILD]\nSKIP_LOGO_1=true\n");
     },
     "", true,
     [](StartupTest& t) {
       EXPECT_EQ(kStateTitle, t.CurrentStateId());
       // The state id the log names for the title is 3.
       EXPECT_NE(std::string::npos, ReadFile(t.LogFile()).find("Setting starting state (3)...\n"));
     }},
    {"OnlyThePartnerSuffixFollowsTheVersion",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       // An empty build suffix adds nothing, not even a dot.
       t.WriteLoose("build.zif", "[BUILD]\nVERSION_SUFFIX=\n");
       t.WriteLoose("partner.zif", "[PARTNER]\nPARTNER_VERSION_SUFFIX=pt\n");
     },
     "", true,
     [](StartupTest& t) {
       EXPECT_STREQ("v1.0.pt", g_StartupValues.versionText);
       // The stamped text is the version text followed by the build stamp in parentheses.
       std::string stamp = std::string("v1.0.pt (") + GetBuildTimeStamp() + ")";
       EXPECT_STREQ(stamp.c_str(), g_StartupValues.versionTextWithStamp);
     }},
    {"AllThreeSuffixesFollowInPartnerBuildLocalizeOrder",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       t.WriteLoose("build.zif", "[BUILD]\nVERSION_SUFFIX=bd\nCHANNEL_ID=ch7\n");
       t.WriteLoose("partner.zif", "[PARTNER]\nPARTNER_VERSION_SUFFIX=pt\n");
       t.WriteLoose("localize.zif", "[LOCALIZE]\nLOCALIZE_VERSION_SUFFIX=lc\n");
     },
     "", true,
     [](StartupTest& t) {
       EXPECT_STREQ("v1.0.pt.bd.lc", g_StartupValues.versionText);
       // The channel is logged right before the text system starts.
       EXPECT_NE(std::string::npos, ReadFile(t.LogFile()).find("Channel ID is ch7\nInitializing ZekText...\n"));
     }},
    {"StoredSuffixInOtherCaseKeepsTheProfiles", [](StartupTest& t) { StoreProfile(t.SettingsFile(), "FRW"); }, "",
     true, [](StartupTest&) { EXPECT_NE(nullptr, g_UserMgr.FindUserByName("Alice")); }},
    {"StoredSuffixThatDiffersDropsTheProfiles", [](StartupTest& t) { StoreProfile(t.SettingsFile(), "abc"); }, "",
     true,
     [](StartupTest&) {
       // With the differing suffix, the stored profile is gone.
       EXPECT_EQ(nullptr, g_UserMgr.FindUserByName("Alice"));
       EXPECT_EQ(1, g_UserMgr.GetCount());  // the default user made again
     }},
    // The dropped profiles are kept in a copy of the settings file made before the first write drops them,
    // under a name of the stored suffix's letters and digits that writes over no earlier copy.
    {"StoredSuffixThatDiffersKeepsTheDroppedProfilesInACopy",
     [](StartupTest& t) {
       // The stored tag "fr" names the copy. An earlier copy already holds the plain name, so the
       // new one has to take the next free name.
       StoreProfile(t.SettingsFile(), "fr");
       // StoreProfile writes no logging key, so logging is turned on afterwards for the log check.
       WritePrivateProfileStringA("Internal", "EnableLogging", "1", t.SettingsFile().string().c_str());
       WriteFile(t.DataFolder() / "TycoramaFramewick.ini.fr.bak", "an earlier copy");
       // Taken after the logging key is added, since the copy should equal the file exactly as the
       // start found it.
       g_settingsBefore = ReadFile(t.SettingsFile());
     },
     "", true,
     [](StartupTest& t) {
       t.StopGame();
       EXPECT_EQ(std::string::npos, ReadFile(t.SettingsFile()).find("Alice")) << "the profile was not dropped";
       EXPECT_EQ("an earlier copy", ReadFile(t.DataFolder() / "TycoramaFramewick.ini.fr.bak"));
       const fs::path kept = t.DataFolder() / "TycoramaFramewick.ini.fr.2.bak";
       EXPECT_EQ(g_settingsBefore, ReadFile(kept));
       CUserMgr recovered;
       // The copy loads on its own as a settings file and still holds the dropped profile.
       EXPECT_EQ(1, recovered.Load(kept.string().c_str()));
       EXPECT_NE(nullptr, recovered.FindUserByName("Alice"));
       const std::string log = ReadFile(t.LogFile());
       const std::string line = "The profiles of version suffix \"fr\" are dropped; the settings file that held "
                                "them is kept as ";
       const size_t at = log.find(line);
       ASSERT_NE(std::string::npos, at) << log;
       // The path is the rest of the log line after the fixed text, up to the newline.
       const std::string named = log.substr(at + line.size(), log.find('\n', at) - at - line.size());
       // The log names the path as the game writes it. Resolving it maps it to the real file for
       // the comparison.
       EXPECT_EQ(PlatformResolvePath(named.c_str()), kept.string());
     }},
    {"AStoredSuffixNamesTheCopyByItsLettersAndDigitsAlone",
     [](StartupTest& t) {
       // Each character that is not a letter or digit becomes "_". "a/../b c" turns into "a" +
       // "____" + "b" + "_" + "c", so the ".." cannot move the copy into another folder.
       StoreProfile(t.SettingsFile(), "a/../b c");
       g_settingsBefore = ReadFile(t.SettingsFile());
     },
     "", true,
     [](StartupTest& t) {
       t.StopGame();
       EXPECT_EQ(std::string::npos, ReadFile(t.SettingsFile()).find("Alice"));
       EXPECT_EQ(g_settingsBefore, ReadFile(t.DataFolder() / "TycoramaFramewick.ini.a____b_c.bak"));
       // The file that a path built from the raw suffix would have named does not exist.
       EXPECT_FALSE(fs::exists(t.DataFolder().parent_path() / "b c.bak"));
     }},
    {"StoredSuffixZekKeepsTheProfiles", [](StartupTest& t) { StoreProfile(t.SettingsFile(), "zek"); }, "", true,
     [](StartupTest&) { EXPECT_NE(nullptr, g_UserMgr.FindUserByName("Alice")); }},
    {"WindowOnA768HighDesktopAnsweredYesStartsInFullScreen",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       PlatformSetDesktopSize(1024, 768);
       // The scripted Yes answers the one question the small desktop raises.
       PlatformScriptMessageBoxes({IDYES});
     },
     "", true,
     [](StartupTest&) {
       ASSERT_EQ(1u, PlatformScriptedMessageBoxes().size());
       EXPECT_EQ(LocText("ERROR_DESKTOP_RESOLUTION"), PlatformScriptedMessageBoxes()[0].text);
       EXPECT_EQ(LocText("GAME_TITLE"), PlatformScriptedMessageBoxes()[0].caption);
       EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, PlatformScriptedMessageBoxes()[0].type);
       EXPECT_EQ(1u, g_GameMgr.m_nFullScreen);
       // The scene was made without the windowed flag.
       EXPECT_EQ(0u, g_pMainScene->m_flags & kSceneWindowed);
     }},
    // A display that cannot be reached is no small desktop: no resolution question, and the display
    // start says that it failed.
    {"ADesktopThatCannotBeMeasuredIsNotTakenForASmallOne",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       // Negative sizes stand for a display that cannot be measured.
       PlatformSetDesktopSize(-1, -1);
     },
     "", false,
     [](StartupTest& t) {
       ASSERT_EQ(1u, PlatformScriptedMessageBoxes().size()) << Boxes();
       EXPECT_EQ(LocText("ERROR_CANTINITQUILLON"), PlatformScriptedMessageBoxes()[0].text);
       const std::string log = ReadFile(t.LogFile());
       // The unknown size is logged, and the display start is still tried and fails.
       EXPECT_NE(std::string::npos, log.find("The desktop's size is unknown\n"));
       EXPECT_NE(std::string::npos, log.find("ERROR - Can't initialize QUILLON32!\n"));
     }},
    {"WindowOnA768HighDesktopAnsweredNoEndsWithoutSavingAnything",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       PlatformSetDesktopSize(1024, 768);
       // The scripted No ends the start at the question.
       PlatformScriptMessageBoxes({IDNO});
     },
     "", false,
     [](StartupTest& t) {
       ASSERT_EQ(1u, PlatformScriptedMessageBoxes().size());
       EXPECT_EQ(LocText("ERROR_DESKTOP_RESOLUTION"), PlatformScriptedMessageBoxes()[0].text);
       std::string log = ReadFile(t.LogFile());
       EXPECT_NE(std::string::npos, log.find("Checking for valid window mode settings...\n"));
       // No display start was tried, and no options were saved.
       EXPECT_EQ(std::string::npos, log.find("Initializing QUILLON"));
       EXPECT_EQ(std::string::npos, log.find("Saving options"));
       // Byte for byte the text arranged, so the shutdown wrote nothing back.
       EXPECT_EQ(kLoggingWindowed, ReadFile(t.SettingsFile()));
     }},
    // A question nobody could see (the box answers 0) is no No: the start goes on in full screen.
    {"WindowOnA768HighDesktopWhoseQuestionCannotBeShownStartsInFullScreen",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       PlatformSetDesktopSize(1024, 768);
     },
     "", true,
     [](StartupTest& t) {
       ASSERT_EQ(1u, PlatformScriptedMessageBoxes().size()) << Boxes();
       EXPECT_EQ(LocText("ERROR_DESKTOP_RESOLUTION"), PlatformScriptedMessageBoxes()[0].text);
       EXPECT_EQ(1u, g_GameMgr.m_nFullScreen);
       ASSERT_NE(nullptr, g_pMainScene);
       EXPECT_EQ(0u, g_pMainScene->m_flags & kSceneWindowed);
       EXPECT_NE(std::string::npos,
                 ReadFile(t.LogFile())
                     .find("The question ERROR_DESKTOP_RESOLUTION could not be shown: starting in full screen\n"));
     }},
    {"WindowOnAPaletteDesktopWhoseQuestionCannotBeShownStartsInFullScreen",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       PlatformSetDesktopSize(1024, 768);
       // A palette desktop raises the colour-depth question, not the resolution one.
       PlatformSetPaletteDesktop(true);
     },
     "", true,
     [](StartupTest&) {
       ASSERT_EQ(1u, PlatformScriptedMessageBoxes().size()) << Boxes();
       EXPECT_EQ(LocText("ERROR_DESKTOP_BITDEPTH"), PlatformScriptedMessageBoxes()[0].text);
       EXPECT_EQ(1u, g_GameMgr.m_nFullScreen);
       ASSERT_NE(nullptr, g_pMainScene);
       EXPECT_EQ(0u, g_pMainScene->m_flags & kSceneWindowed);
     }},
    {"WindowOnAPaletteDesktopAnsweredYesAsksNothingMoreAndStartsInFullScreen",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       PlatformSetDesktopSize(1024, 768);  // the resolution question is not asked once in full screen
       PlatformSetPaletteDesktop(true);
       PlatformScriptMessageBoxes({IDYES});
     },
     "", true,
     [](StartupTest&) {
       ASSERT_EQ(1u, PlatformScriptedMessageBoxes().size()) << Boxes();
       EXPECT_EQ(LocText("ERROR_DESKTOP_BITDEPTH"), PlatformScriptedMessageBoxes()[0].text);
       EXPECT_EQ(LocText("GAME_TITLE"), PlatformScriptedMessageBoxes()[0].caption);
       EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, PlatformScriptedMessageBoxes()[0].type);
       EXPECT_EQ(1u, g_GameMgr.m_nFullScreen);
       EXPECT_EQ(0u, g_pMainScene->m_flags & kSceneWindowed);
     }},
    {"WindowOnAPaletteDesktopAnsweredNoEnds",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       PlatformSetPaletteDesktop(true);
       // Without a desktop size set here, only the colour-depth question is asked.
       PlatformScriptMessageBoxes({IDNO});
     },
     "", false,
     [](StartupTest& t) {
       ASSERT_EQ(1u, PlatformScriptedMessageBoxes().size()) << Boxes();
       EXPECT_EQ(ShippedText("ERROR_DESKTOP_BITDEPTH"), PlatformScriptedMessageBoxes()[0].text);
       EXPECT_EQ(std::string::npos, ReadFile(t.LogFile()).find("Initializing QUILLON"));
     }},
    {"Failed32BitFullScreenFallsBackTo16Bit",
     [](StartupTest& t) {
       // With no Display section the start takes the full-screen default, so attempt 1 is full
       // screen at 32 bits.
       t.WriteSettings("[Internal]\nEnableLogging=1\n");
       FailSceneAttempts({1});
     },
     "", true,
     [](StartupTest& t) {
       ASSERT_EQ(2u, g_attempts.size());
       EXPECT_EQ(32, g_attempts[0].depth);
       EXPECT_EQ(16, g_attempts[1].depth);
       // The 16-bit retry keeps the same flags; only the depth changes.
       EXPECT_EQ(0x1480u, g_attempts[0].flags);
       EXPECT_EQ(0x1480u, g_attempts[1].flags);
       EXPECT_NE(std::string::npos,
                 ReadFile(t.LogFile()).find("Trying to initialize QUILLON again but in full-screen 16-bit color"));
     }},
    {"Failed16BitFullScreenFallsBackToA16BitWindow",
     [](StartupTest& t) {
       t.WriteSettings("[Internal]\nEnableLogging=1\n");
       FailSceneAttempts({1, 2});
     },
     "", true,
     [](StartupTest&) {
       ASSERT_EQ(3u, g_attempts.size());
       EXPECT_EQ(16, g_attempts[2].depth);
       // The third attempt's flags differ from the full-screen ones, and the scene made is
       // windowed.
       EXPECT_EQ(0x1680u, g_attempts[2].flags);
       EXPECT_NE(0u, g_pMainScene->m_flags & kSceneWindowed);
     }},
    {"Failed16BitWindowIsNotTriedAgain",
     [](StartupTest& t) {
       // A windowed 16-bit start, so the first attempt is already the last fallback.
       t.WriteSettings("[Internal]\nEnableLogging=1\n[Display]\nFullScreen=0\nFullScreen32Bit=0\n");
       FailSceneAttempts({1});
     },
     "", false,
     [](StartupTest&) {
       // After that one failure nothing more is tried.
       ASSERT_EQ(1u, g_attempts.size());
       EXPECT_EQ(16, g_attempts[0].depth);
       EXPECT_EQ(0x1680u, g_attempts[0].flags);
     }},
    {"EveryDisplayAttemptFailingShowsTheLocalisedError",
     [](StartupTest& t) {
       t.WriteSettings("[Internal]\nEnableLogging=1\n");
       // All three roads fail, and exactly one error box follows.
       FailSceneAttempts({1, 2, 3});
     },
     "", false,
     [](StartupTest& t) {
       EXPECT_EQ(3u, g_attempts.size());
       ASSERT_EQ(1u, PlatformScriptedMessageBoxes().size());
       const PlatformMessageBoxRecord box = PlatformScriptedMessageBoxes()[0];
       EXPECT_EQ(MB_OK | MB_ICONERROR, box.type);
       EXPECT_EQ(ShippedText("ERROR_CANTINITQUILLON"), box.text);
       EXPECT_EQ(ShippedText("GAME_TITLE"), box.caption);
       EXPECT_NE(std::string::npos, ReadFile(t.LogFile()).find("ERROR - Can't initialize QUILLON32!\n"));
     }},
    {"NoMainArchiveReportsThreeWays",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       // The archive missing is reported three ways: a box, a debugger line and a log line.
       fs::remove(t.exeFolder / "TYCORAMAFRAMEWICK.rez");
     },
     "", false,
     [](StartupTest& t) {
       ASSERT_EQ(1u, PlatformScriptedMessageBoxes().size()) << Boxes();
       const PlatformMessageBoxRecord box = PlatformScriptedMessageBoxes()[0];
       EXPECT_EQ("ERROR - Can't load main data file. Please re-install the game.", box.text);
       EXPECT_EQ("TYCORAMA Framewick Edition", box.caption);
       EXPECT_EQ(MB_OK | MB_ICONERROR, box.type);
       std::string debugger;
       // Debugger output arrives line by line. Joined, it can be searched for one message.
       for (const std::string& line : t.debugLines) debugger += line;
       EXPECT_NE(std::string::npos, debugger.find("ERROR - Can't open MAIN rez file: "));
       std::string log = ReadFile(t.LogFile());
       EXPECT_NE(std::string::npos, log.find("Unable to add external main rez file.\n"));
       EXPECT_NE(std::string::npos, log.find("Terminating the log system - END\n"));
     }},
    {"FrenchWithoutFrenchFilesStillStarts",
     [](StartupTest& t) {
       t.WriteSettings(kLoggingWindowed);
       t.WriteLoose("language.zif", "[language]\ndefault=french\n");
     },
     "", true,
     [](StartupTest& t) {
       EXPECT_STREQ("french", g_StartupValues.language);
       EXPECT_FALSE(g_StartupValues.englishLanguage);
       EXPECT_TRUE(g_StartupValues.enableImeOnlyInTextDialogs);
       // The text-input context is detached at start-up and kept aside for the text dialogs.
       EXPECT_EQ(nullptr, ImmGetContext(g_hMainWnd));  // detached until a text dialog opens
       EXPECT_NE(nullptr, g_StartupValues.savedImeContext);
       std::string log = ReadFile(t.LogFile());
       EXPECT_NE(std::string::npos, log.find("loaded info\\language.zif from file in exe directory\n"));
       EXPECT_NE(std::string::npos, log.find("failed to load info\\lang-french.zif\n"));
     }},
    {"GarbageSettingsFileStartsWithTheDefaults",
     [](StartupTest& t) {
       std::string garbage = "\x01\x02[Display\nFullScreen\n[[[]]]=\n\xff\xfe";
       garbage += std::string(5000, 'Z');
       // A section header with a key on the same line is not taken, so logging stays at its
       // default, off.
       garbage += "\n[Internal]EnableLogging=banana\n";
       t.WriteSettings(garbage);
     },
     "", true,
     [](StartupTest& t) {
       EXPECT_FALSE(g_StartupValues.loggingOn);
       // Nothing usable about the display was read, so the default, full screen, stands.
       EXPECT_EQ(1u, g_GameMgr.m_nFullScreen);  // the default: full screen
       EXPECT_EQ(kStateLogo, t.CurrentStateId());
     }},
    {"EmptyDataFolderStartsWithTheDefaultsAndSavesThemAtTheEnd", [](StartupTest&) {}, "", true,
     [](StartupTest& t) {
       EXPECT_EQ(1u, g_GameMgr.m_nFullScreen);
       // A data folder with no settings gets one default user.
       EXPECT_EQ(1, g_UserMgr.GetCount());  // a default user
       t.StopGame();
       // The shutdown writes the run count, showing the defaults were saved.
       EXPECT_NE(std::string::npos, ReadFile(t.SettingsFile()).find("NumRuns=1"));
     }},
};

TEST_P(StartupTest, Runs) {
  const StartupCase& c = GetParam();
  c.arrange(*this);
  // StartGame's result must match the row's expectation before its check runs.
  EXPECT_EQ(c.starts, StartGame(c.commandLine));
  c.check(*this);
}

// The name generator uses each row's name as its test name.
INSTANTIATE_TEST_SUITE_P(Cases, StartupTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

// The engine frame base refuses a start without a main window: start-up ends right after its first line.
class StartupWithoutWindow : public StartupFixture {};

TEST_F(StartupWithoutWindow, EndsAfterTheEnterLine) {
  WriteSettings(kLoggingWindowed);
  // No window handle is passed.
  EXPECT_FALSE(g_GameMgr.Init(nullptr, ""));
  EXPECT_FALSE(g_GameMgr.IsInitialised());
  g_GameMgr.Term();
  std::string log = ReadFile(LogFile());
  EXPECT_NE(std::string::npos, log.find("CGameMgr::Init() - Enter\n")) << log;
  // No line after the first was logged, so the start ended before the archive manager began.
  EXPECT_EQ(std::string::npos, log.find("Initializing RezMgr")) << log;
  EXPECT_TRUE(PlatformScriptedMessageBoxes().empty());
}

// Step 1 turns the image scripts' alpha switch on, so the game's scripts keep alpha and their masks work.
class StartupSwitches : public StartupFixture {};

TEST_F(StartupSwitches, StartUpTurnsTheScriptAlphaSwitchOn) {
  WriteSettings(kLoggingWindowed);
  // Turned off first, so a true afterwards can only come from the start.
  SetZimScriptAlphaEnabled(false);
  EXPECT_TRUE(StartGame(""));
  EXPECT_TRUE(IsZimScriptAlphaEnabled());
  StopGame();
}

// Start-up seeds the game's own generator from the tick count, so two starts at different times draw
// different sequences (the C library's generator, which it seeded before, is not what the game uses).
TEST_F(StartupSwitches, StartUpSeedsTheGamesGeneratorFromTheClock) {
  unsigned int states[2] = {};
  const DWORD starts[2] = {1000, 5000000};
  for (int run = 0; run < 2; ++run) {
    WriteSettings(kLoggingWindowed);
    // The fake tick clock starts at the run's value and moves by 1.
    PlatformSetFakeTickClock(true, starts[run], 1);
    // Both runs begin from the same generator state, so only the clock can make their states
    // differ.
    WinSrand(7);
    EXPECT_TRUE(StartGame(""));
    // The state is read before StopGame, while it still holds what the start seeded.
    states[run] = WinRandGetState();
    StopGame();
    PlatformSetFakeTickClock(false);
  }
  EXPECT_NE(states[0], states[1]);
}

// The version text's suffix rule on its own.
TEST(StartupVersionText, AddsEachNonEmptySuffixInPartnerBuildLocalizeOrder) {
  struct Row {
    const char* partner;
    const char* build;
    const char* localize;
    const char* expected;
  } rows[] = {
      {"", "", "", "v1.0"},           {"pt", "", "", "v1.0.pt"},      {"", "bd", "", "v1.0.bd"},
      {"", "", "lc", "v1.0.lc"},      {"pt", "bd", "lc", "v1.0.pt.bd.lc"}, {nullptr, "bd", nullptr, "v1.0.bd"},
  };
  for (const Row& row : rows) {
    char text[64];
    // A null suffix counts as an empty one, as the last row shows.
    BuildVersionText(text, sizeof(text), row.partner, row.build, row.localize);
    EXPECT_STREQ(row.expected, text);
  }
}

// A stored tag that is empty, differs only in case, or is "zek" in any case never drops profiles,
// nor does a build tag of "INT". Any other difference drops them, even against an empty build tag.
TEST(StartupProfiles, DropOnlyForADifferentStoredSuffixWithoutZekOrInt) {
  struct Row {
    const char* stored;
    const char* build;
    bool dropped;
  } rows[] = {{"", "frw", false},   {"FRW", "frw", false}, {"abc", "frw", true}, {"zek", "frw", false},
              {"abc", "INT", false}, {"Zek", "", false},   {"abc", "", true}};
  for (const Row& row : rows)
    EXPECT_EQ(row.dropped, ShouldDropProfiles(row.stored, row.build)) << row.stored << " / " << row.build;
}

TEST(StartupSwitch, DeveloperSwitchIsACaseSensitiveSubstring) {
  // The switch counts wherever it appears in the command line, but only in upper case. A null
  // command line has none.
  EXPECT_TRUE(HasDeveloperSwitch("-VXUBKGA:655"));
  EXPECT_TRUE(HasDeveloperSwitch("run-VXUBKGA:655now"));
  EXPECT_FALSE(HasDeveloperSwitch("-vxubkga:655"));
  EXPECT_FALSE(HasDeveloperSwitch(nullptr));
}

}  // namespace
}  // namespace startup_test
