// The limit check: the first step at which each history goes beyond its bound.
#include "outputs/limit_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace qtv {
namespace {

// Node 3, two degrees of freedom: displacement bound 1, acceleration bound 2, velocity none.
TEST(LimitCheck, KeepsTheFirstCrossingOfEachHistoryInStepOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  LimitCheck check(3, {1.0f, std::nullopt, 2.0f}, {0, 1}, 0.5f);
  struct Step {
    std::vector<float> u01;  // dx, dy, vx, vy
    std::vector<float> u2;   // ax, ay
  };
  const Step steps[] = {
      {{0.5f, -1.0f, 50, 50}, {1, -2}},      // at the bounds: nothing
      {{1.5f, nan, 0, 0}, {3, 1}},           // dx and ax cross; a NaN has no magnitude
      {{-2, 5, 0, 0}, {inf, -inf}},          // dy and ay cross; dx and ax already did
  };
  for (std::int64_t s = 0; s < 3; ++s) {
    check.takeStep(NodeStep{3, s, static_cast<float>(s) * 0.5f, steps[s].u01, steps[s].u2});
  }
  const std::vector<std::tuple<int, std::size_t, float, float>> expected{
      {0, 0, 1.5f, 0.5f}, {2, 0, 3.0f, 0.5f}, {0, 1, 5.0f, 1.0f}, {2, 1, -inf, 1.0f}};
  ASSERT_EQ(check.crossings().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const LimitCrossing& c = check.crossings()[i];
    EXPECT_EQ(std::make_tuple(c.quantity, c.direction, c.value, c.time), expected[i]) << i;
    EXPECT_EQ(c.node, 3);
  }
  ASSERT_TRUE(check.crossing());
  EXPECT_EQ(limitExceededText(*check.crossing()), "node 3 displacement x = 1.5 at t = 0.5 s (limit 1)");
  EXPECT_EQ(limitExceededText(check.crossings()[3]), "node 3 acceleration y = -Infinity at t = 1 s (limit 2)");
}

// A run that reads no u2.unf checks no acceleration, whatever its bound.
TEST(LimitCheck, AQuantityNotReadIsNotChecked) {
  LimitCheck check(7, {std::nullopt, std::nullopt, 0.1f}, {0}, 0.5f);
  const std::vector<float> u01{9, 9};
  check.takeStep(NodeStep{7, 0, 0, u01, {}});
  EXPECT_TRUE(check.crossings().empty());
  EXPECT_FALSE(check.crossing());
}

// Crossings gathered node by node read in the order they happened, a time's step time as it
// is written elsewhere (0.1 at DT 0.005, where the float time is 0.099999994).
TEST(LimitCheck, CrossingsInTimeOrder) {
  const float DT = 0.005f;
  const struct {
    std::int32_t node;
    std::int64_t step;
  } crossed[] = {{2, 40}, {5, 20}, {9, 1737}, {11, 20}, {12, 3}};
  std::vector<LimitCrossing> crossings;
  for (const auto& [node, step] : crossed) {
    LimitCheck check(node, {1.0f, std::nullopt, std::nullopt}, {0}, DT);
    for (std::int64_t s = 0; s <= step; ++s) {
      const std::vector<float> u01{s == step ? 2.0f : 0.0f, 0};
      check.takeStep(NodeStep{node, s, static_cast<float>(s) * DT, u01, {}});
    }
    ASSERT_TRUE(check.crossing()) << node;
    crossings.push_back(*check.crossing());
  }
  std::vector<std::string> texts;
  for (const LimitCrossing& crossing : inTimeOrder(crossings)) texts.push_back(limitExceededText(crossing));
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "node 12 displacement x = 2 at t = 0.015 s (limit 1)",
                       "node 5 displacement x = 2 at t = 0.1 s (limit 1)",  // the same step: in the order given
                       "node 11 displacement x = 2 at t = 0.1 s (limit 1)",
                       "node 2 displacement x = 2 at t = 0.2 s (limit 1)",
                       "node 9 displacement x = 2 at t = 8.685 s (limit 1)",
                   }));
}

}  // namespace
}  // namespace qtv
