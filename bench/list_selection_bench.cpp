// Replacing the node list's selection on a list of 100,000 items, as "Select nodes..." does:
// one range, and every other item (50,000 separate ranges) in place of every other item
// shifted by one. The handler reads the whole selection back, as the dialog's handler does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <vector>

#include "ui/qt/qt_list_box.h"

namespace {

constexpr int kItems = 100000;

qtv::QtListBox& filledList() {
  static qtv::QtListBox* list = [] {
    auto* made = new qtv::QtListBox({}, nullptr);
    made->setItemCount(kItems);
    for (int row = 0; row < kItems; ++row) made->setItemText(row, QString::number(row + 1));
    return made;
  }();
  return *list;
}

std::vector<std::int32_t> everyOther(std::int32_t first) {
  std::vector<std::int32_t> positions;
  for (std::int32_t position = first; position <= kItems; position += 2) positions.push_back(position);
  return positions;
}

void replaceSelection(benchmark::State& state, const std::vector<std::int32_t>& a,
                      const std::vector<std::int32_t>& b) {
  qtv::QtListBox& list = filledList();
  std::size_t selected = 0;
  for (auto _ : state) {
    list.selectPositions(a);
    selected += static_cast<std::size_t>(list.selectionModel()->selection().size());
    list.selectPositions(b);
    selected += static_cast<std::size_t>(list.selectionModel()->selection().size());
  }
  benchmark::DoNotOptimize(selected);
}

void BM_OneRange(benchmark::State& state) {
  std::vector<std::int32_t> all(kItems);
  for (int i = 0; i < kItems; ++i) all[static_cast<std::size_t>(i)] = i + 1;
  const std::vector<std::int32_t> half(all.begin(), all.begin() + kItems / 2);
  replaceSelection(state, all, half);
}
BENCHMARK(BM_OneRange)->Unit(benchmark::kMillisecond);

void BM_FiftyThousandRanges(benchmark::State& state) { replaceSelection(state, everyOther(1), everyOther(2)); }
BENCHMARK(BM_FiftyThousandRanges)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
