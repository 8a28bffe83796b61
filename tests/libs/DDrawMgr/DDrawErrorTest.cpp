// The display error reporter: each switch on its own, the hook fed by real failed calls, and the texts
// of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libs/DDrawMgr/DDrawError.h"
#include "libs/DDrawMgr/DDrawMgr.h"
#include "libs/DDrawMgr/DirPal.h"
#include "platform/Win32Debug.h"
#include "platform/Win32Dialog.h"

namespace {

// Every text the debug-output hook receives is appended here. SetUp and each table row clear it,
// so a check sees only the output of its own report.
std::string g_trace;
// Texts are joined with no separator, so the checks search the joined text with find or test only
// whether it is empty.
void CaptureTrace(const char* text, void*) { g_trace += text; }

// Holds one call of the error hook, with the user value, place and code exactly as the reporter
// passed them.
struct Report {
  void* user;
  std::string file;
  int line;
  HRESULT result;
};
std::vector<Report> g_reports;
// A null file is stored as an empty string because building a std::string from a null pointer is
// undefined.
void RecordReport(void* user, const char* file, int line, HRESULT result) {
  g_reports.push_back(Report{user, file ? file : "", line, result});
}

struct ReporterFixture : ::testing::Test {
  void SetUp() override {
    // The fixture resets the device seams, sends debug output into g_trace and scripts four OK
    // answers, so a message box never waits for a user.
    PlatformDDrawResetTestSeams();
    g_trace.clear();
    g_reports.clear();
    PlatformSetDebugOutputHook(&CaptureTrace, nullptr);
    PlatformScriptMessageBoxes(std::vector<int>(4, IDOK));
  }
  void TearDown() override {
    // The five switches are globals shared by every test, and the hook is global too. They are
    // reset here so that a test stopped by a failed assertion cannot leave one switched on.
    g_ddErrorTrace = g_ddErrorMessageBox = g_ddErrorBeep = g_ddErrorHook = g_ddErrorVerbose = 0;
    SetDirectDrawErrorHook(nullptr, nullptr);
    PlatformSetDebugOutputHook(nullptr, nullptr);
    PlatformStopScriptingMessageBoxes();
    PlatformDDrawResetTestSeams();
  }
};

// Only the hook switch produces hook calls, only the trace switch produces text and only the box
// switch produces a box. Beep and verbose on their own produce none of these.
TEST_F(ReporterFixture, EachSwitchAloneGivesOnlyItsOwnOutput) {
  int user = 0;
  SetDirectDrawErrorHook(&RecordReport, &user);
  const struct {
    const char* name;
    DWORD* sw;
    size_t hooks;
    bool trace;
    size_t boxes;
  } rows[] = {
      {"all off", nullptr, 0, false, 0},   {"beep", &g_ddErrorBeep, 0, false, 0},
      {"hook", &g_ddErrorHook, 1, false, 0}, {"trace", &g_ddErrorTrace, 0, true, 0},
      {"box", &g_ddErrorMessageBox, 0, false, 1}, {"verbose", &g_ddErrorVerbose, 0, false, 0},
  };
  // Each row re-scripts the boxes, so the count of scripted boxes shows only the box raised by
  // this row's report.
  for (const auto& row : rows) {
    g_trace.clear();
    g_reports.clear();
    PlatformScriptMessageBoxes(std::vector<int>(4, IDOK));
    if (row.sw) *row.sw = 1;
    ReportDirectDrawError("a.cpp", 3, DDERR_SURFACELOST);
    // The switch goes off straight after the report, so every row starts with all switches off.
    if (row.sw) *row.sw = 0;
    EXPECT_EQ(g_reports.size(), row.hooks) << row.name;
    EXPECT_EQ(!g_trace.empty(), row.trace) << row.name;
    EXPECT_EQ(PlatformScriptedMessageBoxes().size(), row.boxes) << row.name;
  }
  // The hook sees its user value, the place and the code as given.
  g_ddErrorHook = 1;
  g_reports.clear();
  ReportDirectDrawError(nullptr, 0, DDERR_WRONGMODE);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].user, &user);
  EXPECT_EQ(g_reports[0].file, "");
  EXPECT_EQ(g_reports[0].line, 0);
  EXPECT_EQ(g_reports[0].result, DDERR_WRONGMODE);
  // A switched-on hook that is not set is skipped.
  SetDirectDrawErrorHook(nullptr, nullptr);
  // The hook switch is still on from above, but no hook is set, so the count stays at the single
  // earlier report.
  ReportDirectDrawError("a.cpp", 1, DDERR_GENERIC);
  EXPECT_EQ(g_reports.size(), 1u);
}

TEST_F(ReporterFixture, FailedDisplayCallsReachTheReporterWithTheirPlace) {
  SetDirectDrawErrorHook(&RecordReport, nullptr);
  g_ddErrorHook = 1;
  g_ddErrorTrace = 1;
  DDrawMgr mgr;
  // Only the first Create call fails. Init returns false and reports once, with DDrawMgr.cpp as
  // the place and a positive line.
  PlatformDDrawFailNthCall(PlatformDDrawFailure::Create, 1);
  EXPECT_FALSE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].result, DDERR_GENERIC);
  EXPECT_NE(g_reports[0].file.find("DDrawMgr.cpp"), std::string::npos) << g_reports[0].file;
  EXPECT_GT(g_reports[0].line, 0);
  EXPECT_NE(g_trace.find("DDrawMgr.cpp, line "), std::string::npos) << g_trace;
  // 16389 is 0x4005, the low 16 bits of E_FAIL, which the table names DDERR_GENERIC.
  EXPECT_NE(g_trace.find(": DDERR_GENERIC (16389) - Generic failure\n"), std::string::npos) << g_trace;

  g_reports.clear();
  // The failure was set for the first call only, so this second Init succeeds and reports nothing.
  ASSERT_TRUE(mgr.Init(nullptr, nullptr, 0, 0, 0, DDSCL_NORMAL));
  EXPECT_TRUE(g_reports.empty());
  PALETTEENTRY entries[256] = {};
  // The device accepts only 8-bit palettes: the refusal is reported from the palette code.
  EXPECT_EQ(mgr.CreatePaletteFromEntries(entries, DDPCAPS_4BIT), nullptr);
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].result, DDERR_INVALIDPARAMS);
  EXPECT_NE(g_reports[0].file.find("DirPal.cpp"), std::string::npos) << g_reports[0].file;
  mgr.Term(true);
}

// The E_ codes map to their DDERR names. Some known codes have no description text and read "No
// message", and any code missing from the table gets the two unknown texts.
TEST_F(ReporterFixture, TableTextsAreExact) {
  const struct {
    HRESULT code;
    const char* name;
    const char* description;
  } rows[] = {
      {DD_OK, "DD_OK", "No error"},
      {DDERR_NOTFLIPPABLE, "DDERR_NOTFLIPPABLE", "An attempt has been made to flip a surface that is not flippable."},
      {DDERR_WRONGMODE, "DDERR_WRONGMODE",
       "This surface can not be restored because it was created in a different mode."},
      {DDERR_NOPALETTEHW, "DDERR_NOPALETTEHW", "No hardware support for 16 or 256 color palettes"},
      {DDERR_PRIMARYSURFACEALREADYEXISTS, "DDERR_PRIMARYSURFACEALREADYEXISTS",
       "This process already has created a primary surface"},
      {DDERR_XALIGN, "DDERR_XALIGN", "Rectangle provided was not horizontally aligned on a DWORD boundary"},
      {DDERR_SURFACENOTATTACHED, "DDERR_SURFACENOTATTACHED", "The requested surface is not attached"},
      {DDERR_NOCOOPERATIVELEVELSET, "DDERR_NOCOOPERATIVELEVELSET",
       "Create function called without DirectDraw object method SetCooperativeLevel being called"},
      {DDERR_NOGDI, "DDERR_NOGDI", "There is no GDI present"},
      {DDERR_NOMIRRORHW, "DDERR_NOMIRRORHW",
       "Operation could not be carried out because there is no hardware present or available."},
      {DDERR_NOTFOUND, "DDERR_NOTFOUND", "Request item was not found"},
      {DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT", "Pixel format was invalid as specified."},
      {DDERR_INVALIDCAPS, "DDERR_INVALIDCAPS", "One or more of the caps bits passed to the callback are incorrect"},
      {E_NOTIMPL, "DDERR_UNSUPPORTED", "Action not supported"},
      {E_FAIL, "DDERR_GENERIC", "Generic failure"},
      {E_OUTOFMEMORY, "DDERR_OUTOFMEMORY", "No message"},
      {E_INVALIDARG, "DDERR_INVALIDPARAMS", "No message"},
      {DDERR_NOROTATIONHW, "DDERR_NOROTATEHW", "No message"},
      {DDERR_SURFACEISOBSCURED, "DDERR_SURFACEISOBSCURED", "No message"},
      {DDERR_IMPLICITLYCREATED, "Unknown Error Code", "Unknown Error Message"},
      {static_cast<HRESULT>(0x88770000 + 450), "Unknown Error Code", "Unknown Error Message"},
  };
  for (const auto& row : rows) {
    EXPECT_STREQ(DirectDrawErrorName(row.code), row.name) << std::hex << row.code;
    EXPECT_STREQ(DirectDrawErrorDescription(row.code), row.description) << std::hex << row.code;
  }
}

// The 5000-character name must come out cut: the trace is shorter than the name, yet it still
// starts with the name's first 100 characters, and the box is still shown once.
TEST_F(ReporterFixture, AVeryLongFileNameIsCutNotOverrun) {
  g_ddErrorTrace = 1;
  g_ddErrorMessageBox = 1;
  const std::string file(5000, 'f');
  ReportDirectDrawError(file.c_str(), 9, DDERR_SURFACELOST);
  EXPECT_FALSE(g_trace.empty());
  EXPECT_LT(g_trace.size(), file.size());
  EXPECT_EQ(g_trace.compare(0, 100, file, 0, 100), 0);
  ASSERT_EQ(PlatformScriptedMessageBoxes().size(), 1u);
}

}  // namespace
