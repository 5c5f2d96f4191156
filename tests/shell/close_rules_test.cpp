// The close rules of the full-screen saver, fed as the window procedure feeds them.
#include "shell/close_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers the password check with a fixed result and records what the rules looked like then.
class ScriptedCheck : public PasswordCheckHost {
public:
  ScriptedCheck(CloseRules& rules, int32_t answer) : rules_(rules), answer_(answer) {}
  void RefreshCursor() override { cursorHiddenAtRefresh.push_back(rules_.HidesCursor()); }
  int32_t VerifyPassword() override {
    ++verifications;
    inCheckDuringVerify = rules_.inPasswordCheck;
    // The system's dialog pumps messages meanwhile; none of them may start another close.
    keyDuringVerifyRequested = rules_.OnKeyOrButton();
    moveDuringVerify = rules_.OnMouseMove(500, 500);
    closeDuringVerifyAccepted = rules_.OnCloseMessage(rules_.createTick, *this);
    return answer_;
  }

  int verifications = 0;
  bool inCheckDuringVerify = false;
  bool keyDuringVerifyRequested = true;
  MouseMoveOutcome moveDuringVerify = MouseMoveOutcome::CloseRequested;
  bool closeDuringVerifyAccepted = true;
  std::vector<bool> cursorHiddenAtRefresh;

private:
  CloseRules& rules_;
  int32_t answer_;
};

constexpr uint32_t CREATED = 100000;
constexpr uint32_t GRACE_MS = passwordGraceSeconds * 1000;

TEST(CloseRules, SixthMoveToANewPositionClosesAndRepeatsDoNotCount) {
  CloseRules rules(true);
  EXPECT_EQ(rules.OnMouseMove(-1, -1), MouseMoveOutcome::Ignored); // the start position
  const int32_t positions[][2] = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}, {2, 1}, {2, 2}};
  for (const auto& p : positions)
    rules.OnMouseMove(p[0], p[1]);
  EXPECT_EQ(rules.mouseMoveCount, 5);
  EXPECT_FALSE(rules.closeRequested);
  EXPECT_EQ(rules.OnMouseMove(2, 2), MouseMoveOutcome::Ignored);
  EXPECT_EQ(rules.OnMouseMove(-300, 3), MouseMoveOutcome::CloseRequested);
  EXPECT_TRUE(rules.closeRequested);
  EXPECT_EQ(rules.lastMouseX, -300);
  EXPECT_EQ(rules.lastMouseY, 3);
}

TEST(CloseRules, KeysButtonsAndDeactivationRequestACloseOnlyFullScreen) {
  struct Case {
    bool fullScreen;
    bool inPasswordCheck;
    bool expected;
  };
  const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
  for (const Case& c : cases) {
    CloseRules keys(c.fullScreen);
    keys.inPasswordCheck = c.inPasswordCheck;
    EXPECT_EQ(keys.OnKeyOrButton(), c.expected);
    EXPECT_EQ(keys.closeRequested, c.expected);

    CloseRules activation(c.fullScreen);
    activation.inPasswordCheck = c.inPasswordCheck;
    EXPECT_FALSE(activation.OnActivation(1)); // WA_ACTIVE
    EXPECT_FALSE(activation.OnActivation(2)); // WA_CLICKACTIVE
    EXPECT_EQ(activation.OnActivation(0), c.expected);

    CloseRules moves(c.fullScreen);
    moves.inPasswordCheck = c.inPasswordCheck;
    for (int i = 0; i < 10; ++i)
      moves.OnMouseMove(i, i);
    EXPECT_EQ(moves.closeRequested, c.expected);
    EXPECT_EQ(moves.HidesCursor(), c.fullScreen && !c.inPasswordCheck);
  }
}

TEST(CloseRules, CloseMessageNoRuleAskedForIsRefused) {
  CloseRules rules(true);
  rules.OnCreate(CREATED);
  ScriptedCheck check(rules, 1);
  EXPECT_FALSE(rules.OnCloseMessage(CREATED + 10, check));
  EXPECT_FALSE(rules.OnCloseMessage(CREATED + 60000, check));
  EXPECT_EQ(check.verifications, 0);
}

TEST(CloseRules, GraceTimeDecidesWhetherThePasswordIsAsked) {
  struct Case {
    uint32_t created;
    uint32_t now;
    bool asks;
  };
  const Case cases[] = {
      {CREATED, CREATED, false},
      {CREATED, CREATED + GRACE_MS, false},
      {CREATED, CREATED + GRACE_MS + 1, true},
      {0xFFFFF000u, 0x00000100u, true},  // 4352 ms across the tick wrap
      {0xFFFFFF00u, 0x00000100u, false}, // 512 ms across the tick wrap
  };
  for (const Case& c : cases) {
    CloseRules rules(true);
    rules.OnCreate(c.created);
    ASSERT_TRUE(rules.OnKeyOrButton());
    ScriptedCheck check(rules, 1);
    EXPECT_TRUE(rules.OnCloseMessage(c.now, check)) << c.created << " " << c.now;
    EXPECT_EQ(check.verifications, c.asks ? 1 : 0) << c.created << " " << c.now;
  }
}

TEST(CloseRules, PasswordCheckTurnsTheRulesOffAndARefusalKeepsTheSaver) {
  CloseRules rules(true);
  rules.OnCreate(CREATED);
  for (int i = 0; i < 6; ++i)
    rules.OnMouseMove(i, 0);
  ASSERT_TRUE(rules.closeRequested);

  ScriptedCheck refused(rules, 0);
  EXPECT_FALSE(rules.OnCloseMessage(CREATED + GRACE_MS + 1, refused));
  EXPECT_TRUE(refused.inCheckDuringVerify);
  EXPECT_FALSE(refused.keyDuringVerifyRequested);
  EXPECT_EQ(refused.moveDuringVerify, MouseMoveOutcome::Ignored);
  EXPECT_FALSE(refused.closeDuringVerifyAccepted);
  EXPECT_EQ(refused.verifications, 1);
  // The cursor shows for the dialog and is hidden again after it.
  EXPECT_EQ(refused.cursorHiddenAtRefresh, (std::vector<bool>{false, true}));
  EXPECT_FALSE(rules.inPasswordCheck);
  EXPECT_TRUE(rules.closeRequested);

  // The next move to a new position asks again, and an accepted password closes.
  EXPECT_EQ(rules.OnMouseMove(900, 900), MouseMoveOutcome::CloseRequested);
  ScriptedCheck accepted(rules, 7);
  EXPECT_TRUE(rules.OnCloseMessage(CREATED + GRACE_MS + 2, accepted));
}

TEST(CloseRules, SystemCommands) {
  struct Case {
    bool fullScreen;
    uintptr_t command;
    intptr_t lParam;
    SysCommandAction expected;
  };
  const Case cases[] = {
      {true, 0xF040, 0, SysCommandAction::Swallow}, // next window
      {true, 0xF050, 0, SysCommandAction::Swallow}, // previous window
      {true, 0xF060, 0, SysCommandAction::Swallow}, // close
      {true, 0xF140, 0, SysCommandAction::Swallow}, // screen saver
      {true, 0xF061, 0, SysCommandAction::Default}, // compared whole, low bits included
      {true, 0xF020, 0, SysCommandAction::Default}, // minimize
      {true, 0xF170, 1, SysCommandAction::MonitorPowerDown},
      {true, 0xF170, 2, SysCommandAction::MonitorPowerDown},
      {true, 0xF170, -1, SysCommandAction::MonitorPowerOn},
      {true, 0xF170, 0, SysCommandAction::MonitorPowerOn},
      {false, 0xF060, 0, SysCommandAction::Default},
      {false, 0xF170, 2, SysCommandAction::Default},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifySysCommand(c.fullScreen, c.command, c.lParam), c.expected)
        << std::hex << c.command << " " << c.lParam << " " << c.fullScreen;
}

} // namespace
