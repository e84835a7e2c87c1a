#include "ui/list_growth.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialog/dialog_template.h"

namespace qtv {
namespace {

TEST(ListGrowth, TheListAndItsFrameGrowWhatLiesRightOrBelowMoves) {
  const FormRect list{40, 100, 30, 40};  // right edge 70, bottom 140
  struct Case {
    const char* what;
    FormRect place, grown;
  };
  const std::vector<Case> cases{
      {"the list", list, {40, 100, 50, 70}},
      {"a frame around it", {5, 2, 200, 220}, {5, 2, 220, 250}},
      {"a frame sharing its edges", {40, 100, 30, 50}, {40, 100, 50, 80}},
      {"right of it", {70, 100, 20, 10}, {90, 100, 20, 10}},
      {"below it", {40, 140, 30, 10}, {40, 170, 30, 10}},
      {"right of it and below", {150, 230, 40, 15}, {170, 260, 40, 15}},
      {"left of it", {10, 100, 29, 10}, {10, 100, 29, 10}},
      {"above it", {40, 20, 100, 30}, {40, 20, 100, 30}},
      {"above it, across its columns", {10, 60, 100, 40}, {10, 60, 100, 40}},
      {"straddling its right edge, below", {60, 150, 20, 10}, {60, 180, 20, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(grownPlace(c.place, list, 20, 30), c.grown);
    EXPECT_EQ(grownPlace(c.place, list, 0, 0), c.place);
  }
}

bool overlap(FormRect a, FormRect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool inside(FormRect inner, FormRect outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The run parameters form at its own size and grown: the node list is the one that grows, its
// count line stands under it inside the frame, no two controls overlap and each stays inside
// the window and inside the frame it stood in.
TEST(ListGrowth, TheRunParametersFormGrowsWithoutOverlaps) {
  const DialogTemplate& form = runParametersTemplate();
  const ControlTemplate* list = growingList(form);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->id, IDC_NODES);
  for (const auto& [growWidth, growHeight] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{300, 500}}) {
    SCOPED_TRACE(std::to_string(growWidth) + " x " + std::to_string(growHeight));
    const FormRect window{0, 0, form.width + growWidth, form.height + growHeight};
    std::vector<FormRect> frames, others;
    for (const ControlTemplate& control : form.controls) {
      const FormRect grown = grownPlace(placeOf(control), placeOf(*list), growWidth, growHeight);
      EXPECT_TRUE(inside(grown, window)) << control.caption;
      (control.kind == ControlKind::GroupBox ? frames : others).push_back(grown);
    }
    others.push_back(grownPlace(countLinePlace(*list), placeOf(*list), growWidth, growHeight));
    ASSERT_EQ(frames.size(), 1u);
    for (std::size_t i = 0; i < others.size(); ++i) {
      for (std::size_t j = i + 1; j < others.size(); ++j) {
        EXPECT_FALSE(overlap(others[i], others[j])) << "controls " << i << " and " << j;
      }
    }
    // Every control but the two buttons lies inside the frame, the count line (last) too.
    for (std::size_t i = 2; i < others.size(); ++i) EXPECT_TRUE(inside(others[i], frames[0])) << "control " << i;
  }
}

TEST(ListGrowth, CountLineText) {
  EXPECT_EQ(selectedCountText(0, 333), "0 of 333 selected");
  EXPECT_EQ(selectedCountText(12, 333), "12 of 333 selected");
  EXPECT_EQ(selectedCountText(0, 0), "0 of 0 selected");
}

}  // namespace
}  // namespace qtv
