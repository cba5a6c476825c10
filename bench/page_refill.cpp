// One page refill of the main window, as the user sees it while scrolling: the hex and address
// columns, the text column decoded through a full table, and the paint that follows. The codec's
// own time for the same pages is measured beside it, so the summary can say what the grids and
// painting cost on top of decoding, and the refill as it was done with stored cell texts beside
// it. The scroll bar's own repaint, which Qt's style makes costly on a tall window, is measured
// apart, as are the repaints of each column alone. The same again with a Japanese game's UTF-8
// table of 7,037 entries over a script of its kanji and kana, drawn through fallback fonts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/support/collector.h"
#include "bench/support/rom_fixtures.h"
#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "rom/search.h"
#include "settings/settings.h"
#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/support/real_tables.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "widgets/interaction.h"
#include "widgets/string_grid.h"
#include "widgets/table_text.h"

namespace {

using vexil::ReplaceVariant;
using vexil::Tab;
using vexil::TableCodec;
using vexil::TForm1;

constexpr std::uint64_t kSeed = 0x9A6E;
constexpr std::size_t kImageSize = 4u * 1024 * 1024;
constexpr int kPageRows = vexil::kTextRows;
constexpr std::size_t kPageSize = std::size_t{vexil::kRowBytes} * kPageRows;

using vexil::bench::Bytes;
using vexil::bench::RomLikeImage;
using vexil::bench::TableFor;

// No dialog may open while measuring; anything that would is an error of the set-up.
class NoDialogs : public vexil::Interaction {
 public:
  std::optional<vexil::FileDialogAnswer> RunFileDialog(const vexil::FileDialogRequest&) override {
    Fail("a file dialog");
    return std::nullopt;
  }
  QMessageBox::StandardButton ShowMessageBox(const vexil::MessageRequest& request) override {
    Fail("a message box: " + request.text.toStdString());
    return QMessageBox::Ok;
  }
  void ShowErrorBox(const QString& message) override {
    Fail("an error box: " + message.toStdString());
  }
  int RunModal(QDialog&) override {
    Fail("a modal form");
    return QDialog::Rejected;
  }
  const std::string& Error() const { return error_; }

 private:
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = "the window asked for " + what;
  }
  std::string error_;
};

// Counts the paint events of the grids, to show that every measured refill was painted.
class PaintCounter : public QObject {
 public:
  using QObject::QObject;
  long Paints() const { return paints_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints_;
    return QObject::eventFilter(watched, event);
  }

 private:
  long paints_ = 0;
};

enum class Script {
  Full,      // a ROM-like image under today's full table: 255 entries of every key length
  Japanese,  // a script of kanji and kana under fixtures::JapaneseTable() (UTF-8, 7,037 entries)
};

// A Japanese script as a game holds it: mostly two-byte kanji, kana and ASCII between them.
Bytes JapaneseScript(std::mt19937_64& rng, std::size_t size,
                     const vexil::fixtures::TableFixture& table) {
  std::vector<std::vector<std::uint8_t>> keys;
  for (const auto& entry : table.entries) {
    std::vector<std::uint8_t> key;
    for (std::size_t i = 0; i + 1 < entry.key.size(); i += 2)
      key.push_back(static_cast<std::uint8_t>(std::stoi(entry.key.substr(i, 2), nullptr, 16)));
    keys.push_back(std::move(key));
  }
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  Bytes image;
  image.reserve(size);
  while (image.size() < size) {
    for (const std::uint8_t b : keys[pick(rng)]) image.push_back(b);
  }
  image.resize(size);
  return image;
}

// The main window over the image and its table, shown offscreen with 60 rows on the page.
struct Window {
  Bytes image;
  Tab tab;
  vexil::RomImage rom;
  vexil::EditHistory history{rom};
  TableCodec codec;
  vexil::SearchState search;
  vexil::Settings settings;
  NoDialogs dialogs;
  std::unique_ptr<TForm1> form;
  PaintCounter counter;
  std::string error;

  explicit Window(Script script) {
    std::mt19937_64 rng(kSeed);
    Tab full;
    if (script == Script::Full) {
      image = RomLikeImage(rng, kImageSize);
      full = TableFor(image, rng);
    } else {
      const vexil::fixtures::TableFixture japanese = vexil::fixtures::JapaneseTable();
      image = JapaneseScript(rng, kImageSize, japanese);
      vexil::LoadTableFromText(full, japanese.FileText());
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
      error = "no temporary folder";
      return;
    }
    const QString path = dir.filePath(QStringLiteral("page.bin"));
    {
      std::ofstream out(vexil::NativePath(path), std::ios::binary);
      out.write(reinterpret_cast<const char*>(image.data()),
                static_cast<std::streamsize>(image.size()));
    }
    form = std::make_unique<TForm1>(history, tab, codec, search, settings, dialogs);
    // Wide enough that the text column never needs its scroll bar, tall enough for 60 rows.
    form->resize(1600, 1250);
    form->show();
    for (int i = 0; i < 1000 && !(form->windowHandle() && form->windowHandle()->isExposed()); ++i)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!form->windowHandle() || !form->windowHandle()->isExposed()) {
      error = "the window was never exposed";
      return;
    }
    form->OpenRom(path);
    // The table a translator would have loaded; the text column syncs its codec at every fill.
    tab = full;
    tab.TableFile = "page.tbl";
    form->RefillPage();
    QApplication::processEvents();
    for (vexil::StringGrid* grid : {form->ADRES, form->HEX, form->TEXT})
      grid->viewport()->installEventFilter(&counter);
    if (!dialogs.Error().empty())
      error = dialogs.Error();
    else if (!form->FileOpen())
      error = "the image did not open";
    else if (form->Model().Rows() != kPageRows)
      error = "the page shows " + std::to_string(form->Model().Rows()) + " rows, not 60";
  }
};

Window& TheWindow(Script script) {
  static std::map<Script, std::unique_ptr<Window>> windows;
  std::unique_ptr<Window>& window = windows[script];
  if (!window) window = std::make_unique<Window>(script);
  return *window;
}

void CloseWindows() {
  for (const Script script : {Script::Full, Script::Japanese}) TheWindow(script).form.reset();
}

// Top rows visited in turn: from the start, `step` rows at a time, wrapping at the last page.
int NextTop(int top, int step, int scrollMax) {
  top += step;
  return top > scrollMax ? 0 : top;
}

// The refill and the paint it causes. The paint measured is the one the event loop would do next:
// the grids mark their changed cells dirty, and QApplication::processEvents() delivers the pending
// update request, which paints those regions into the offscreen backing store and flushes it.
// What a refill measures: the three columns filled and painted (what the stored-cells baseline
// does too), the same with the scroll bar's move painted as well, or the columns filled only.
enum class Measure { Page, PageAndScrollBar, FillOnly };

void Refill(benchmark::State& state, Script script, int step, Measure measure) {
  Window& w = TheWindow(script);
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  const int scrollMax = w.form->Scroll->maximum();
  // A hidden scroll bar still takes the position, but paints nothing.
  if (measure != Measure::PageAndScrollBar) w.form->Scroll->hide();
  QApplication::processEvents();
  int top = 0;
  const long paintsBefore = w.counter.Paints();
  for (auto _ : state) {
    top = NextTop(top, step, scrollMax);
    // As the scroll bar or a key moves the page.
    w.form->Scroll->setValue(top);
    if (measure != Measure::FillOnly) QApplication::processEvents();
  }
  QApplication::processEvents();
  const long paints = w.counter.Paints() - paintsBefore;
  w.form->Scroll->show();
  QApplication::processEvents();
  if (!w.dialogs.Error().empty()) state.SkipWithError(w.dialogs.Error().c_str());
  if (w.form->Model().Rows() != kPageRows) state.SkipWithError("the page lost rows");
  if (w.form->Model().TopRow() != top)
    state.SkipWithError("the page did not follow the scroll bar");
  state.counters["paints_per_refill"] =
      benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}

// The refill as the window did it before it had a view model: every cell's text stored in three
// string grids, each set cell marked for repaint on its own, the hex cells drawn one by one by a
// handler that flips its colour at every cell, and the text column measured row by row. Built
// from the same grids and fonts beside the window, as the baseline the window is measured against.
struct StoredCells {
  QWidget window;
  vexil::StringGrid* adres = new vexil::StringGrid(&window);
  vexil::StringGrid* hex = new vexil::StringGrid(&window);
  vexil::StringGrid* text = new vexil::StringGrid(&window);
  std::array<QString, 256> byteTexts;
  std::array<QColor, 2> colors{QColor(Qt::blue), QColor(0x00, 0x00, 0x80)};
  int toggle = 0;

  explicit StoredCells(const TForm1& form) {
    for (int b = 0; b < 256; ++b)
      byteTexts[static_cast<std::size_t>(b)] = QString::fromLatin1(vexil::HexText(b, 2));
    struct Column {
      vexil::StringGrid* grid;
      const vexil::StringGrid* like;
      int cols;
    };
    int left = 0;
    for (const Column& c :
         {Column{adres, form.ADRES, 1}, Column{hex, form.HEX, 16}, Column{text, form.TEXT, 1}}) {
      c.grid->SetColCount(c.cols);
      c.grid->SetDefaultColWidth(c.like->ColWidth(0));
      c.grid->SetRowCount(kPageRows);
      c.grid->SetDefaultRowHeight(c.like->DefaultRowHeight());
      c.grid->setFont(c.like->font());
      c.grid->SetCacheTexts(true);
      c.grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      c.grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      const int width = c.cols * c.like->ColWidth(0) + 2;
      // The text column as wide as the window's, so both paint the same area.
      const int shown = c.grid == text ? form.TEXT->width() : width;
      c.grid->setGeometry(left, 0, shown, form.TEXT->height());
      left += shown;
    }
    hex->SetOnDrawCell(
        [this](int col, int row, const QRect& rect, vexil::CellState state, QPainter& painter) {
          painter.fillRect(rect, hex->CellBackground(state));
          toggle ^= 1;
          painter.setPen(colors[static_cast<std::size_t>(toggle)]);
          hex->DrawCellText(painter, rect, hex->Cell(col, row));
        });
    window.resize(std::max(left, form.width()), form.height());
    window.show();
  }

  void Fill(const vexil::RomImage& rom, TableCodec& codec, const Tab& tab, int top) {
    const vexil::PageLayout layout(rom.RomSize(), kPageRows);
    const QString empty;
    for (int r = 0; r < kPageRows; ++r) {
      const int count = layout.RowByteCount(top, r);
      const std::uint64_t rowOffset = vexil::PageLayout::Offset(top, r, 0);
      for (int c = 0; c < vexil::kRowBytes; ++c) {
        hex->SetCell(c, r, c < count ? byteTexts[rom.RomData()[rowOffset + c]] : empty);
      }
      adres->SetCell(0, r, count > 0 ? QString::fromLatin1(vexil::HexText(rowOffset, 7)) : empty);
    }
    text->ClearCol(0);
    const std::uint32_t begin = layout.PageBegin(top);
    const std::uint32_t end = layout.PageEnd(top);
    codec.Sync(tab);
    const std::string decoded = codec.DecodeRows(rom.RomData() + begin, end - begin,
                                                 vexil::kRowBytes, ReplaceVariant::Plain);
    const QFontMetrics metrics(text->font());
    std::string_view rest(decoded);
    for (int r = 0; r < kPageRows && !rest.empty(); ++r) {
      const std::size_t separator = rest.find(vexil::kRowSeparator);
      const QString line = vexil::FromTableText(rest.substr(0, separator), tab.Encoding);
      rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
      if (metrics.horizontalAdvance(line) > text->ColWidth(0) - 2)
        text->SetColWidth(0, metrics.horizontalAdvance(line) + 10);
      text->SetCell(0, r, line);
    }
  }
};

void StoredCellsRefill(benchmark::State& state, Script script, int step) {
  Window& w = TheWindow(script);
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  StoredCells cells(*w.form);
  for (int i = 0;
       i < 1000 && !(cells.window.windowHandle() && cells.window.windowHandle()->isExposed()); ++i)
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  TableCodec codec(w.tab);
  const int scrollMax = w.form->Scroll->maximum();
  int top = 0;
  for (auto _ : state) {
    top = NextTop(top, step, scrollMax);
    cells.Fill(w.rom, codec, w.tab, top);
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations());
}

// One widget of the window repainted on its own, the page unchanged: where the paint goes.
enum class Part { Address, Hex, Text, ScrollBar, Window };

void PaintPart(benchmark::State& state, Part part) {
  Window& w = TheWindow(Script::Full);
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  QWidget* widget = part == Part::Address     ? w.form->ADRES->viewport()
                    : part == Part::Hex       ? w.form->HEX->viewport()
                    : part == Part::Text      ? w.form->TEXT->viewport()
                    : part == Part::ScrollBar ? static_cast<QWidget*>(w.form->Scroll)
                                              : static_cast<QWidget*>(w.form.get());
  for (auto _ : state) widget->repaint();
}

// The codec alone on the same pages: Sync, then the 960 bytes decoded in rows.
void Codec(benchmark::State& state, Script script, int step) {
  Window& w = TheWindow(script);
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  TableCodec codec(w.tab);
  state.counters["indexed"] = codec.Indexed() ? 1 : 0;
  const int scrollMax = w.form->Scroll->maximum();
  const vexil::PageLayout layout(w.rom.RomSize(), kPageRows);
  int top = 0;
  for (auto _ : state) {
    top = NextTop(top, step, scrollMax);
    const std::uint32_t begin = layout.PageBegin(top);
    const std::uint32_t end = layout.PageEnd(top);
    codec.Sync(w.tab);
    benchmark::DoNotOptimize(codec.DecodeRows(w.rom.RomData() + begin, end - begin,
                                              vexil::kRowBytes, ReplaceVariant::Plain));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPageSize));
}

}  // namespace

int main(int argc, char** argv) {
  // The window is measured headless unless a platform was chosen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  struct Step {
    const char* name;
    int rows;
  };
  constexpr Step kSteps[] = {{"row_step", 1}, {"page_step", kPageRows}};
  struct Table {
    const char* name;
    Script script;
  };
  constexpr Table kTables[] = {{"full", Script::Full}, {"japanese", Script::Japanese}};
  struct PartName {
    const char* name;
    Part part;
  };
  for (const PartName& p : {PartName{"address", Part::Address}, PartName{"hex", Part::Hex},
                            PartName{"text", Part::Text}, PartName{"scroll_bar", Part::ScrollBar},
                            PartName{"window", Part::Window}}) {
    benchmark::RegisterBenchmark((std::string("paint/full/") + p.name).c_str(), PaintPart, p.part)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }
  for (const Table& table : kTables) {
    for (const Step& step : kSteps) {
      const std::string suffix = std::string(table.name) + "/" + step.name;
      benchmark::RegisterBenchmark(("refill/" + suffix).c_str(), Refill, table.script, step.rows,
                                   Measure::Page)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("refill_and_scroll_bar/" + suffix).c_str(), Refill,
                                   table.script, step.rows, Measure::PageAndScrollBar)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      // The grids filled but left unpainted (their dirty regions merge until the end), to split
      // the rest between filling and painting.
      benchmark::RegisterBenchmark(("fill_only/" + suffix).c_str(), Refill, table.script, step.rows,
                                   Measure::FillOnly)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("stored_cells/" + suffix).c_str(), StoredCellsRefill,
                                   table.script, step.rows)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("codec/" + suffix).c_str(), Codec, table.script, step.rows)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  }

  for (const Table& table : kTables) {
    const Window& w = TheWindow(table.script);
    if (!w.error.empty()) continue;
    std::printf(
        "%-8s image %zu bytes, page %d rows; table: %zu/%zu/%zu/%zu entries of 1/2/3/4 bytes, "
        "%s, %s route\n",
        table.name, w.image.size(), w.form->Model().Rows(), w.tab.Count(1), w.tab.Count(2),
        w.tab.Count(3), w.tab.Count(4),
        w.tab.Encoding == vexil::TextEncoding::Utf8 ? "UTF-8" : "Windows-1250",
        TableCodec(w.tab).Indexed() ? "indexed" : "literal");
  }
  vexil::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\n");
  for (const Table& table : kTables) {
    for (const Step& step : kSteps) {
      const std::string suffix = std::string(table.name) + "/" + step.name;
      const double refill = collector.Seconds("refill/" + suffix);
      const double codec = collector.Seconds("codec/" + suffix);
      const double fill = collector.Seconds("fill_only/" + suffix);
      const double stored = collector.Seconds("stored_cells/" + suffix);
      const double withBar = collector.Seconds("refill_and_scroll_bar/" + suffix);
      if (withBar > 0) {
        std::printf("%-18s with the scroll bar's move painted too: %.0f us\n", suffix.c_str(),
                    withBar * 1e6);
      }
      if (refill > 0 && stored > 0) {
        std::printf(
            "%-18s refill with paint %.0f us; the stored-cells refill %.0f us: %.2fx its time\n",
            suffix.c_str(), refill * 1e6, stored * 1e6, refill / stored);
      }
      if (refill > 0 && codec > 0) {
        std::printf(
            "%-18s refill %.1f us = codec %.1f us (%.1f%%) + grids and paint %.1f us (%.1f%%); "
            "%.0f refills a second\n",
            suffix.c_str(), refill * 1e6, codec * 1e6, 100 * codec / refill, (refill - codec) * 1e6,
            100 * (refill - codec) / refill, 1 / refill);
        if (fill > 0) {
          std::printf("%-18s   of the rest: filling the grids %.1f us, painting %.1f us\n", "",
                      (fill - codec) * 1e6, (refill - fill) * 1e6);
        }
      }
    }
  }
  for (const Step& step : kSteps) {
    const double full = collector.Seconds(std::string("refill/full/") + step.name);
    const double japanese = collector.Seconds(std::string("refill/japanese/") + step.name);
    if (full > 0 && japanese > 0) {
      std::printf("%-9s japanese refill / full refill: %.2fx\n", step.name, japanese / full);
    }
  }
  CloseWindows();
  benchmark::Shutdown();
  return 0;
}
