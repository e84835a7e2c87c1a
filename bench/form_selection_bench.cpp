// The node list's selection on large models: a click, a typed range over the whole list, and
// reading every selected position back, as the control handler does after each change.
#include <benchmark/benchmark.h>

#include <string>

#include "dialog/node_selection.h"
#include "ui/form_model.h"
#include "ui/terminal/terminal_dialog.h"
#include "dialog/dialog_facility.h"

namespace {

constexpr int kList = 30;
constexpr qtv::ControlTemplate kControls[]{{kList, qtv::ControlKind::ListBox, "", 10, 10, 100, 100}};
constexpr qtv::DialogTemplate kTemplate{1, "Bench", 213, 266, "Font", 8, kControls};

// The terminal form with a list of n nodes 1..n and a handler that reads the whole selection.
struct Form {
  explicit Form(std::int32_t n) : dialog(qtv::selectedPositions) {
    dialog.open(kTemplate);
    dialog.setItemCount(kList, n);
    for (std::int32_t position = 1; position <= n; ++position) dialog.setItemText(kList, position, std::to_string(position));
    dialog.setHandler(kList, [this](int) {
      read = 0;
      for (std::int32_t k = 1; dialog.getSelectedItem(kList, k) != 0; ++k) ++read;
    });
    dialog.pressKey('\t');
  }
  qtv::TerminalDialog dialog;
  std::int32_t read = 0;
};

// One Space on the list: a toggle and the handler's read-back of the selection.
void ToggleOneItem(benchmark::State& state) {
  Form form(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    form.dialog.pressKey(' ');
    benchmark::DoNotOptimize(form.read);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(ToggleOneItem)->Arg(1000)->Arg(100000)->Complexity();

// Ctrl-N, "1-n" or "" then Enter: the whole list selected, then cleared, by typed ranges.
void TypedRangeOverTheWholeList(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  Form form(n);
  const std::string whole = "1-" + std::to_string(n);
  bool selectWhole = true;
  for (auto _ : state) {
    form.dialog.pressKey(qtv::TerminalDialog::kSelectByTextKey);
    if (selectWhole) {
      for (const char key : whole) form.dialog.pressKey(key);
      form.dialog.pressKey('\r');
    } else {
      for (const int key : {'\t', '\t', '\t', '\r'}) form.dialog.pressKey(key);  // Clear all
    }
    selectWhole = !selectWhole;
    benchmark::DoNotOptimize(form.read);
  }
  state.SetComplexityN(n);
}
BENCHMARK(TypedRangeOverTheWholeList)->Arg(1000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
