/*
 * Tests of step-time text: stepTimeText against exact expected texts, its fallbacks for DT without
 * a decimal value and for products beyond 64 bits, and timeText against the step whose time a
 * computed value stands for. The last test checks that every step of a long run, its time computed
 * in single precision, reads back as its own step's text.
 */
#include "text/step_time_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace qtv {
namespace {

// The expected texts carry no more decimals than DT, even where the float product does not: step
// 20 at DT 0.005 is "0.1", and step 16777217, above 2^24, still gives its exact time.
TEST(StepTimeText, IsStepTimesDtWithTheDecimalsOfDt) {
  const struct {
    std::int64_t step;
    float DT;
    const char* text;
  } cases[] = {
      {0, 0.005f, "0"},
      {1, 0.005f, "0.005"},
      {20, 0.005f, "0.1"},  // float(20) * 0.005f is 0.099999994
      {198, 0.005f, "0.99"},
      {1620, 0.005f, "8.1"},
      {1737, 0.005f, "8.685"},  // 8.684999 in single precision
      {1820, 0.005f, "9.1"},
      {6000, 0.005f, "30"},
      {1, 0.01f, "0.01"},
      {243, 0.01f, "2.43"},  // 2.4299998
      {1000, 0.01f, "10"},
      {7, 0.02f, "0.14"},
      {50, 0.02f, "1"},
      {3, 1e-4f, "0.0003"},
      {12345, 1e-4f, "1.2345"},
      {3, 0.1f, "0.3"},  // 0.3 is 0.30000001 in single precision
      {1000001, 0.005f, "5000.005"},
      {1234567, 0.01f, "12345.67"},
      {16777217, 0.005f, "83886.085"},  // beyond 2^24 float(step) is no longer the step
      {2147483647, 1e-4f, "214748.3647"},
      {1000000000, 0.005f, "5000000"},
      {4, 2.5f, "10"},
      {3, 1.5e-5f, "0.000045"},
      {7, 100.0f, "700"},
      {1737, 1e-30f, "1.737e-27"},
      {3, 1e20f, "300000000000000000000"},
      {-20, 0.005f, "-0.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(stepTimeText(c.step, c.DT), c.text) << c.step << " x " << c.DT;
}

TEST(StepTimeText, DtWithoutADecimalValueFallsBackToTheProduct) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(stepTimeText(3, 0.0f), "0");
  EXPECT_EQ(stepTimeText(3, -0.5f), "-1.5");
  EXPECT_EQ(stepTimeText(3, kInfinity), "Infinity");
  EXPECT_EQ(stepTimeText(0, std::numeric_limits<float>::quiet_NaN()), "NaN");
  // A product beyond 64 bits.
  EXPECT_EQ(stepTimeText(std::numeric_limits<std::int64_t>::max(), 0.33333334f), "3.074457e+18");
}

TEST(TimeText, ReadsAComputedTimeAsItsStepsTime) {
  const struct {
    double time;
    float DT;
    const char* text;
  } cases[] = {
      {20.0f * 0.005f, 0.005f, "0.1"},
      {198.0f * 0.005f, 0.005f, "0.99"},
      {1620.0f * 0.005f, 0.005f, "8.1"},
      {1737.0f * 0.005f, 0.005f, "8.685"},
      {1820.0f * 0.005f, 0.005f, "9.1"},
      {243.0f * 0.01f, 0.01f, "2.43"},
      {1234567.0f * 0.01f, 0.01f, "12345.67"},
      {3.0f * 1e-4f, 1e-4f, "0.0003"},
      {8388607.0f * 0.005f, 0.005f, "41943.035"},  // the last step below 2^23
      {2.4312, 0.01f, "2.43"},                    // between steps: the nearest one
      {0, 0.005f, "0"},
      {1.5, 0.0f, "1.5"},
      {std::numeric_limits<double>::infinity(), 0.005f, "Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(timeText(c.time, c.DT), c.text) << c.time << " at DT " << c.DT;
}

// About a million calls: each step's float time must round to the same step and give the same text
// as stepTimeText.
TEST(TimeText, EveryStepOfALongRunReadsBack) {
  // Every step of a 10^6-step run at DT 0.005, as the pass computes its time.
  for (std::int64_t step = 0; step <= 1000000; ++step) {
    const float time = static_cast<float>(step) * 0.005f;
    ASSERT_EQ(timeText(time, 0.005f), stepTimeText(step, 0.005f)) << step;
  }
}

}  // namespace
}  // namespace qtv
