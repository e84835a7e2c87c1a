#include "extraction/follow_status_line.h"

#include <gtest/gtest.h>

namespace qtv {
namespace {

// The times of the status line are the steps' times: step 1738 of a run at DT 0.005 reached
// 8.685 s, where single precision gives 8.684999.
TEST(FollowStatusLine, TimesAreTheStepsTimes) {
  FollowStatus status;
  status.stepsHeld = 1738;
  status.stepCount = 6001;
  status.DT = 0.005f;
  status.timeReached = 1737.0f * status.DT;
  status.timeTotal = 6000.0f * status.DT;
  EXPECT_EQ(followStatusText(status, ""), "step 1738 of 6001, t = 8.685 of 30 s, growing");
  status.stepsHeld = 6001;
  status.timeReached = status.timeTotal;
  status.stepsPerSecond = 100.04;
  status.complete = true;
  EXPECT_EQ(followStatusText(status, "restarted: u01.unf shrank"),
            "step 6001 of 6001, t = 30 of 30 s, 100 steps/s, complete, restarted: u01.unf shrank");
}

}  // namespace
}  // namespace qtv
