/*
 * Checks the order of life-cycle calls that the state manager makes. Its factory returns recording
 * states, and each construction, Init, Term, Enter, Leave, Suspend, Resume and destruction is
 * appended to one shared list. SetUp empties that list and hands the factory to the manager. Each
 * test then drives ChangeState, PushDialog, PopDialog or Term and compares the recorded calls
 * through TakeCalls. ExpectStates checks the current and suspended states by tag, with -1 meaning
 * no state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ZekState.h"
#include "engine/core/ZekStateMgr.h"

namespace {

// Ids the factory knows: below kUnknownId a state that starts; from kFailingId on one whose Init fails.
constexpr int kUnknownId = 99;
constexpr int kFailingId = 100;

// Shared by every recording state. SetUp clears it, so no test sees another test's calls.
std::vector<std::string> g_calls;

void Record(const std::string& call) { g_calls.push_back(call); }

// A state that writes each life-cycle call as "<call>:<tag>(<argument>)" into g_calls.
class CRecordingState : public CZekState {
public:
  explicit CRecordingState(int tag) : m_tag(tag) { Record("new:" + std::to_string(tag)); }
  // Recording the destruction shows which states the manager deletes, and in what order.
  ~CRecordingState() override { Record("delete:" + Tag()); }

  bool Init(int id, DWORD a, DWORD b, DWORD c) override {
    Record("init:" + Tag());
    // The base Init runs before the result is decided, so even a state whose Init fails has stored
    // its id and arguments.
    CZekState::Init(id, a, b, c);
    return m_tag < kFailingId;
  }
  void Term() override {
    Record("term:" + Tag());
    CZekState::Term();
  }
  bool Enter(int previousId) override { return Call("enter", previousId); }
  bool Leave(int nextId) override { return Call("leave", nextId); }
  bool Suspend(int dialogId) override { return Call("suspend", dialogId); }
  bool Resume(int dialogId) override { return Call("resume", dialogId); }

  int m_tag;

private:
  std::string Tag() const { return std::to_string(m_tag); }
  // Always answers true, so in these tests only Init can make a transition fail.
  bool Call(const char* name, int arg) {
    Record(std::string(name) + ":" + Tag() + "(" + std::to_string(arg) + ")");
    return true;
  }
};

// Only id 99 yields null. The manager must turn away -1 before reaching the factory, because the
// tests that pass -1 record no "new" call.
CZekState* Factory(int id, DWORD, DWORD, DWORD) {
  if (id == kUnknownId) return nullptr;
  return new CRecordingState(id);
}

// The cast relies on every state here coming from Factory. A null state maps to -1, the same value
// ExpectStates uses for "none".
int TagOf(CZekState* state) { return state ? static_cast<CRecordingState*>(state)->m_tag : -1; }

class ZekStateMgrTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_calls.clear();
    // Every fixture test starts with this factory. CreateStateWithoutAFactoryGivesNull builds its
    // own manager without one.
    mgr.Init(&Factory);
  }
  // Clears the record so a test sees only the calls of the step it checks.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(g_calls);
    return calls;
  }
  void ExpectStates(int current, int suspended) {
    EXPECT_EQ(current, TagOf(mgr.GetCurrentState()));
    EXPECT_EQ(suspended, TagOf(mgr.GetSuspendedState()));
  }

  CZekStateMgr mgr;
};

using Calls = std::vector<std::string>;

TEST_F(ZekStateMgrTest, ChangeStateMakesTheNewStateBeforeTheOldOneLeaves) {
  ASSERT_TRUE(mgr.ChangeState(1, 7, 8, 9));
  EXPECT_EQ((Calls{"new:1", "init:1", "enter:1(-1)"}), TakeCalls());
  EXPECT_EQ(-1, mgr.GetPreviousStateId());

  ASSERT_TRUE(mgr.ChangeState(2, 0, 0, 0));
  // The replacement is made before the old state leaves. Leave receives the next id and Enter
  // receives the previous one; the very first Enter received -1.
  EXPECT_EQ((Calls{"new:2", "leave:1(2)", "term:1", "delete:1", "init:2", "enter:2(1)"}), TakeCalls());
  EXPECT_EQ(1, mgr.GetPreviousStateId());
  ExpectStates(2, -1);
}

TEST_F(ZekStateMgrTest, InitKeepsTheIdAndItsThreeArguments) {
  ASSERT_TRUE(mgr.ChangeState(3, 7, 8, 9));
  CZekState* s = mgr.GetCurrentState();
  EXPECT_EQ(3, s->GetId());
  EXPECT_EQ(7u, s->GetA());
  EXPECT_EQ(8u, s->GetB());
  EXPECT_EQ(9u, s->GetC());
}

TEST_F(ZekStateMgrTest, PushSuspendsTheScreenAndPopResumesIt) {
  ASSERT_TRUE(mgr.ChangeState(1, 0, 0, 0));
  TakeCalls();

  ASSERT_TRUE(mgr.PushDialog(10, 0, 0, 0));
  // The screen is suspended with the dialog's id. The dialog is entered with -1, not with the
  // screen's id.
  EXPECT_EQ((Calls{"new:10", "suspend:1(10)", "init:10", "enter:10(-1)"}), TakeCalls());
  ExpectStates(10, 1);

  ASSERT_TRUE(mgr.PopDialog());
  // On pop the dialog leaves toward the screen's id. The screen is then resumed and entered, both
  // with the dialog's id.
  EXPECT_EQ((Calls{"leave:10(1)", "term:10", "delete:10", "resume:1(10)", "enter:1(10)"}), TakeCalls());
  ExpectStates(1, -1);
}

TEST_F(ZekStateMgrTest, ChangeStateUnderADialogReplacesTheDialogOnly) {
  ASSERT_TRUE(mgr.ChangeState(1, 0, 0, 0));
  ASSERT_TRUE(mgr.PushDialog(10, 0, 0, 0));
  TakeCalls();

  ASSERT_TRUE(mgr.ChangeState(11, 0, 0, 0));
  // Only the dialog is replaced; the suspended screen stays 1 and is never told.
  EXPECT_EQ((Calls{"new:11", "leave:10(11)", "term:10", "delete:10", "init:11", "enter:11(10)"}), TakeCalls());
  ExpectStates(11, 1);

  ASSERT_TRUE(mgr.PopDialog());
  EXPECT_EQ((Calls{"leave:11(1)", "term:11", "delete:11", "resume:1(11)", "enter:1(11)"}), TakeCalls());
}

TEST_F(ZekStateMgrTest, RefusedRequestsChangeNothing) {
  ASSERT_TRUE(mgr.ChangeState(1, 0, 0, 0));
  TakeCalls();
  EXPECT_FALSE(mgr.PopDialog());  // no dialog open
  EXPECT_FALSE(mgr.ChangeState(-1, 0, 0, 0));
  EXPECT_FALSE(mgr.ChangeState(kUnknownId, 0, 0, 0));
  EXPECT_FALSE(mgr.PushDialog(-1, 0, 0, 0));
  EXPECT_FALSE(mgr.PushDialog(kUnknownId, 0, 0, 0));
  EXPECT_EQ(Calls{}, TakeCalls());
  ExpectStates(1, -1);

  ASSERT_TRUE(mgr.PushDialog(10, 0, 0, 0));
  TakeCalls();
  // The second push fails before the factory is called: no "new:12" appears.
  EXPECT_FALSE(mgr.PushDialog(12, 0, 0, 0));  // one dialog at a time: nothing is even made
  EXPECT_EQ(Calls{}, TakeCalls());
  ExpectStates(10, 1);
}

TEST_F(ZekStateMgrTest, CreateStateWithoutAFactoryGivesNull) {
  CZekStateMgr bare;
  EXPECT_EQ(nullptr, bare.CreateState(1));
  EXPECT_FALSE(bare.ChangeState(1, 0, 0, 0));
  EXPECT_FALSE(bare.PushDialog(1, 0, 0, 0));
}

TEST_F(ZekStateMgrTest, FailedInitOnChangeLeavesNoStateAndDestroysTheNewOne) {
  ASSERT_TRUE(mgr.ChangeState(1, 0, 0, 0));
  TakeCalls();

  EXPECT_FALSE(mgr.ChangeState(kFailingId, 0, 0, 0));
  // The old state is already gone when the new Init fails. The failed state still gets Term before
  // it is deleted, and both slots end empty.
  EXPECT_EQ((Calls{"new:100", "leave:1(100)", "term:1", "delete:1", "init:100", "term:100", "delete:100"}),
            TakeCalls());
  ExpectStates(-1, -1);
  EXPECT_EQ(1, mgr.GetPreviousStateId());

  ASSERT_TRUE(mgr.ChangeState(2, 0, 0, 0));
  // With no current state, the next Enter receives -1 even though the previous id stayed 1.
  EXPECT_EQ((Calls{"new:2", "init:2", "enter:2(-1)"}), TakeCalls());
}

TEST_F(ZekStateMgrTest, FailedInitOnPushGivesTheScreenBackWithResumeMinusOne) {
  ASSERT_TRUE(mgr.ChangeState(1, 0, 0, 0));
  TakeCalls();

  EXPECT_FALSE(mgr.PushDialog(kFailingId, 0, 0, 0));
  // The screen resumed after a failed push receives -1 instead of a dialog id.
  EXPECT_EQ((Calls{"new:100", "suspend:1(100)", "init:100", "term:100", "delete:100", "resume:1(-1)"}),
            TakeCalls());
  ExpectStates(1, -1);

  // The pair is consistent again: a further dialog opens and closes normally.
  ASSERT_TRUE(mgr.PushDialog(10, 0, 0, 0));
  ASSERT_TRUE(mgr.PopDialog());
  ExpectStates(1, -1);
}

TEST_F(ZekStateMgrTest, FailedInitOnPushWithoutAScreenLeavesNothing) {
  EXPECT_FALSE(mgr.PushDialog(kFailingId, 0, 0, 0));
  // With no screen to suspend, neither suspend nor resume is recorded.
  EXPECT_EQ((Calls{"new:100", "init:100", "term:100", "delete:100"}), TakeCalls());
  ExpectStates(-1, -1);
}

TEST_F(ZekStateMgrTest, TermDestroysTheDialogAndTheSuspendedScreen) {
  ASSERT_TRUE(mgr.ChangeState(1, 0, 0, 0));
  ASSERT_TRUE(mgr.PushDialog(10, 0, 0, 0));
  TakeCalls();

  mgr.Term();
  // The dialog is torn down before the suspended screen, and the factory is dropped as well.
  EXPECT_EQ((Calls{"term:10", "delete:10", "term:1", "delete:1"}), TakeCalls());
  ExpectStates(-1, -1);
  EXPECT_EQ(nullptr, mgr.GetFactory());
}

}  // namespace
