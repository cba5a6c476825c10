// The table editor's "DTE2" view shown, as the user waits for it after the click: the rows read
// from the table, put in the list and painted. A 7,000-row view of a Japanese game's UTF-8 table
// is measured beside the 255 rows a full table of today has for each key length.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QWindow>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/support/collector.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/real_tables.h"
#include "ui/forms/uedit_table.h"
#include "widgets/interaction.h"
#include "widgets/value_list_editor.h"

namespace {

using vexil::Tab;
using vexil::TfmETable;

// In seconds, like what Collector::Seconds returns; the summary scales both to ms only for print.
constexpr double kTargetSeconds = 0.100;

// No dialog may open while measuring.
class NoDialogs : public vexil::Interaction {
 public:
  std::optional<vexil::FileDialogAnswer> RunFileDialog(const vexil::FileDialogRequest&) override {
    failed = true;
    return std::nullopt;
  }
  QMessageBox::StandardButton ShowMessageBox(const vexil::MessageRequest&) override {
    failed = true;
    return QMessageBox::Ok;
  }
  void ShowErrorBox(const QString&) override { failed = true; }
  int RunModal(QDialog&) override {
    failed = true;
    return QDialog::Rejected;
  }
  bool failed = false;
};

enum class Size { Full255, Japanese7000 };

// Today's full table: 255 two-byte entries of Windows-1250 text.
std::string FullTableText() {
  std::string text;
  for (int k = 0; k < 255; ++k) {
    // The number keeps each text distinct: k = 254 gives key 0x81FE the text byte B3 followed by
    // "254".
    text += vexil::fixtures::HexDigits(static_cast<std::uint32_t>(0x8100 + k), 2) + "=\xB3" +
            std::to_string(k) + "\r\n";
  }
  return text;
}

// The form is declared after the table and dialogs it is built on, so it is destroyed before them.
struct Editor {
  Tab tab;
  NoDialogs dialogs;
  std::unique_ptr<TfmETable> form;
  std::size_t rows = 0;
  std::string error;

  explicit Editor(Size size) {
    vexil::LoadTableFromText(tab, size == Size::Full255
                                      ? FullTableText()
                                      : vexil::fixtures::JapaneseTable(7000).FileText());
    rows = tab.Count(2);
    form = std::make_unique<TfmETable>(tab, dialogs);
    form->show();
    // A window not yet exposed is not painted, and the timings would then leave the paint out.
    // Each round handles events for at most 5 ms, so the wait ends within about 5 s.
    for (int i = 0; i < 1000 && !(form->windowHandle() && form->windowHandle()->isExposed()); ++i)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!form->windowHandle() || !form->windowHandle()->isExposed()) error = "never exposed";
  }
};

Editor& TheEditor(Size size) {
  // Kept between calls because the library may run a benchmark function several times; loading and
  // the first show stay outside the timed loop.
  static std::map<Size, std::unique_ptr<Editor>> editors;
  std::unique_ptr<Editor>& editor = editors[size];
  if (!editor) editor = std::make_unique<Editor>(size);
  return *editor;
}

// "DTE2" clicked while "DTE1" is on view, and the paint that follows.
void ShowTwoByteView(benchmark::State& state, Size size) {
  Editor& e = TheEditor(size);
  if (!e.error.empty()) {
    state.SkipWithError(e.error.c_str());
    return;
  }
  for (auto _ : state) {
    // Going back to "DTE1" and draining its paint happen off the clock, so that none of it is
    // charged to the next timed click.
    state.PauseTiming();
    e.form->Button4Click();
    QApplication::processEvents();
    state.ResumeTiming();
    e.form->Button5Click();
    // Runs the events the click queued, so the paint counts in the measured time.
    QApplication::processEvents();
  }
  if (e.dialogs.failed) state.SkipWithError("a dialog was asked for");
  if (e.form->ETable->DataRowCount() != static_cast<int>(e.rows))
    state.SkipWithError("the view does not hold every row");
  state.counters["rows"] = static_cast<double>(e.rows);
}

}  // namespace

int main(int argc, char** argv) {
  // QApplication picks its platform when constructed, so the default must be set first; a value
  // already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("two_byte_view/full_255", ShowTwoByteView, Size::Full255)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("two_byte_view/japanese_7000", ShowTwoByteView, Size::Japanese7000)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  const double full = collector.Seconds("two_byte_view/full_255");
  const double japanese = collector.Seconds("two_byte_view/japanese_7000");
  // Either time is 0 when a filter left that benchmark out, and the ratio needs both. With 0.004 s
  // and 0.080 s it prints 4.00 ms, 80.00 ms, 20.0x and "met"; exactly 100 ms is "MISSED".
  if (full > 0 && japanese > 0) {
    std::printf("\n255 rows %.2f ms, 7,000 rows %.2f ms (%.1fx); target under %.0f ms: %s\n",
                full * 1e3, japanese * 1e3, japanese / full, kTargetSeconds * 1e3,
                japanese < kTargetSeconds ? "met" : "MISSED");
  }
  // The static map outlives main's QApplication, and widgets must be gone before it is, so the
  // forms are dropped here.
  TheEditor(Size::Full255).form.reset();
  TheEditor(Size::Japanese7000).form.reset();
  benchmark::Shutdown();
  return 0;
}
