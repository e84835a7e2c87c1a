#include "extraction/step_window.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace qtv {
namespace {

// The walk as a plain loop: from trunc(tStart / DT), stepFrequency at a time, while the step's
// single-precision time is not above tEnd.
std::vector<std::int64_t> walkedSteps(float tStart, float tEnd, float DT, std::int32_t stepFrequency) {
  std::vector<std::int64_t> steps;
  for (auto s = static_cast<std::int64_t>(tStart / DT);; s += stepFrequency) {
    if (static_cast<float>(s) * DT > tEnd) return steps;
    steps.push_back(s);
  }
}

struct WindowCase {
  const char* name;
  float tStart, tEnd, DT;
  std::int32_t stepFrequency;
  std::vector<std::int64_t> steps;  // empty: only compared with the loop
};

class StepWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(StepWindowTest, CountsAndFindsTheStepsOfTheWalk) {
  const WindowCase& c = GetParam();
  const StepWindow window(c.tStart, c.tEnd, c.DT, c.stepFrequency);
  const auto walked = walkedSteps(c.tStart, c.tEnd, c.DT, c.stepFrequency);
  if (!c.steps.empty()) {
    EXPECT_EQ(walked, c.steps);
  }

  const std::int64_t last = walked.empty() ? window.firstStep() : walked.back();
  std::size_t below = 0;  // walked steps up to the limit
  for (std::int64_t limit = window.firstStep() - 3; limit <= last + 2 * c.stepFrequency + 1; ++limit) {
    while (below < walked.size() && walked[below] <= limit) ++below;
    const std::optional<std::int64_t> after =
        below < walked.size() ? std::optional(walked[below]) : std::nullopt;
    ASSERT_EQ(window.visitedStepsUpTo(limit), static_cast<std::int64_t>(below)) << "limit " << limit;
    ASSERT_EQ(window.firstVisitedAfter(limit), after) << "limit " << limit;
  }
  for (std::size_t i = 0; i < walked.size(); ++i) {
    EXPECT_EQ(window.step(static_cast<std::int64_t>(i)), walked[i]);
  }
  EXPECT_EQ(window.stepsToHold(), walked.empty() ? 0 : walked.back() + 1);
}

// No file holds every step of a walk without end.
TEST(StepWindow, AWalkWithoutEndNeedsMoreStepsThanAnyFileHolds) {
  EXPECT_EQ(StepWindow(0.0f, std::numeric_limits<float>::infinity(), 0.1f, 1).stepsToHold(),
            std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(StepWindow(0.0f, 1e30f, 1e-30f, 3).stepsToHold(), std::numeric_limits<std::int64_t>::max());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StepWindowTest,
    ::testing::Values(WindowCase{"FromTimeZero", 0.0f, 0.2f, 0.1f, 1, {0, 1, 2}},
                      WindowCase{"FirstStepBeforeTStart", 0.25f, 0.5f, 0.1f, 1, {2, 3, 4, 5}},
                      WindowCase{"TStartEqualsTEnd", 0.3f, 0.3f, 0.1f, 1, {3}},
                      WindowCase{"EveryOtherStep", 0.0f, 0.1f, 0.02f, 2, {0, 2, 4}},
                      WindowCase{"NoStep", 0.25f, 0.1f, 0.1f, 1, {}},
                      // Times of single-precision products that round to just above or below
                      // tEnd over many steps.
                      WindowCase{"ManySteps", 0.0f, 500.0f, 0.01f, 1, {}},
                      WindowCase{"MidWindowEveryFifth", 10.0f, 20.0f, 0.01f, 5, {}},
                      WindowCase{"FrequencyBeyondTheWindow", 1.0f, 2.0f, 0.01f, 1000, {100}},
                      WindowCase{"OddDT", 0.0f, 12.345f, 0.0037f, 7, {}}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

}  // namespace
}  // namespace qtv
