// The left button as the pick list and the form fields follow it.
#include <gtest/gtest.h>

#include "support/guarded_machine.h"
#include "toolkit/kb.h"
#include "toolkit/kb_button.h"

namespace telorin::testing {
namespace {

using Now = HeldButton::Now;

class HeldButtonTest : public ::testing::Test {
 protected:
  HeldButtonTest() {
    m.SetMousePresent(true);
    kb.MouseOn(1);
  }
  // The next scripted event, sampled.
  Now Next() {
    m.Idle(kNoDeadline);
    kb.PollMouse();
    return button.Sample(kb);
  }

  GuardedMachine m;
  Kb kb{m};
  HeldButton button;
};

TEST_F(HeldButtonTest, AButtonDownFromBeforeCountsOnlyAfterItsRelease) {
  m.MousePress(3, 3);
  m.MouseRelease(3, 3);
  m.MousePress(4, 4);
  EXPECT_EQ(Next(), Now::kIgnored);
  EXPECT_EQ(Next(), Now::kUp);
  EXPECT_EQ(Next(), Now::kPressed);
  kb.PollMouse();
  EXPECT_EQ(button.Sample(kb), Now::kHeld);
}

TEST_F(HeldButtonTest, AKeyBreaksOffAHeldActionUntilRelease) {
  kb.PollMouse();
  EXPECT_EQ(button.Sample(kb), Now::kUp);
  m.MousePress(3, 3);
  m.MouseRelease(3, 3);
  m.MousePress(3, 3);
  EXPECT_EQ(Next(), Now::kPressed);
  button.KeyCame();
  kb.PollMouse();
  EXPECT_EQ(button.Sample(kb), Now::kIgnored);
  EXPECT_EQ(Next(), Now::kUp);
  button.KeyCame();  // with the button up, a key changes nothing
  EXPECT_EQ(Next(), Now::kPressed);
}

TEST_F(HeldButtonTest, WaitReleasedEndsOnReleaseOrHandsOnAKey) {
  m.MousePress(3, 3);
  m.Idle(kNoDeadline);
  m.MouseRelease(3, 3);
  EXPECT_EQ(button.WaitReleased(m, kb), key::kNone);
  EXPECT_EQ(m.PendingEvents(), 0u);

  m.MousePress(5, 5);
  m.Idle(kNoDeadline);
  m.Key('x');
  HeldButton other;
  EXPECT_EQ(other.WaitReleased(m, kb), 'x');
  kb.PollMouse();
  EXPECT_EQ(other.Sample(kb), Now::kIgnored);  // the button still counts for nothing
}

}  // namespace
}  // namespace telorin::testing
