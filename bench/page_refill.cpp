// One page refill of the main window, as the user sees it while scrolling: the hex and address
// columns, the text column decoded through a full table, and the paint that follows. The codec's
// own time for the same pages is measured beside it, so the summary can say what the grids and
// painting cost on top of decoding.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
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
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "widgets/interaction.h"
#include "widgets/string_grid.h"

namespace {

using vexil::ReplaceVariant;
using vexil::Tab;
using vexil::TableCodec;
using vexil::TForm1;

constexpr std::uint64_t kSeed = 0x9A6E;
constexpr std::size_t kImageSize = 4u * 1024 * 1024;
constexpr int kPageRows = vexil::kTextRows;
constexpr std::size_t kPageSize = std::size_t{vexil::kRowBytes} * kPageRows;

using Bytes = std::vector<std::uint8_t>;

std::string Hex2(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

std::string KeyOf(const std::uint8_t* bytes, std::size_t n) {
  std::string key;
  for (std::size_t i = 0; i < n; ++i) key += (i > 0 ? "|$" : "") + Hex2(bytes[i]);
  return key;
}

// Long runs of 00 and FF, script text made of a skewed vocabulary, and code-like noise.
Bytes RomLikeImage(std::mt19937_64& rng) {
  std::vector<Bytes> words(400);
  std::discrete_distribution<int> letter(
      {8, 2, 3, 4, 12, 2, 2, 6, 7, 1, 1, 4, 3, 7, 8, 2, 1, 6, 6, 9, 3, 1, 2, 1, 2, 1});
  for (Bytes& word : words) {
    word.resize(2 + rng() % 8);
    for (auto& b : word)
      b = static_cast<std::uint8_t>((rng() % 3 == 0 ? 0x41 : 0x61) + letter(rng));
  }
  std::vector<double> weights(words.size());
  for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 / static_cast<double>(i + 1);
  std::discrete_distribution<std::size_t> pickWord(weights.begin(), weights.end());

  Bytes image;
  image.reserve(kImageSize + 20000);
  while (image.size() < kImageSize) {
    const auto kind = rng() % 10;
    if (kind < 2) {
      image.insert(image.end(), 16 + rng() % 8192, kind == 0 ? 0x00 : 0xFF);
    } else if (kind < 6) {
      const std::size_t end = image.size() + 64 + rng() % 4096;
      while (image.size() < end) {
        const Bytes& word = words[pickWord(rng)];
        image.insert(image.end(), word.begin(), word.end());
        const auto after = rng() % 16;
        image.push_back(after == 0 ? 0xFE : after == 1 ? 0x00 : 0x20);
      }
    } else {
      const std::size_t size = 256 + rng() % 16384;
      for (std::size_t i = 0; i < size; ++i) image.push_back(static_cast<std::uint8_t>(rng()));
    }
  }
  image.resize(kImageSize);
  return image;
}

// A full table as a translator would build it for this image: one-byte entries for most byte
// values, the 255 most common pairs as two-byte entries, and 3- and 4-byte dictionary entries for
// pieces that occur in the image.
Tab TableFor(const Bytes& image, std::mt19937_64& rng) {
  static const char* const kSyllables[] = {"ka", "shi", "tsu", "ne", "mo", "ri", "yo", "n",
                                           "wa", "ga",  "de",  "pu", "zo", "e",  "hi", "ku"};
  Tab tab;
  std::string oneByte[256];
  for (int b = 1; b < 256; ++b) {
    std::string text;
    if (b == '$' || b == '|') {
      // "$" or "|" in a text would send the whole table down the literal route
      text = std::string(1, b == '$' ? '\xA4' : '\xA6');
    } else if (b >= 0x20 && b < 0x7F) {
      text = std::string(1, static_cast<char>(b));
    } else {
      text = kSyllables[b % 16];
    }
    oneByte[b] = text;
    const auto slot = static_cast<std::size_t>(b - 1);
    tab.Keys1[slot] = Hex2(static_cast<std::uint8_t>(b));
    tab.Texts1[slot] = text;
  }
  tab.Counts[0] = 255;  // byte 00 stays uncovered
  const auto textOf = [&](const std::uint8_t* bytes, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
      text += bytes[i] == 0 ? std::string("_") : oneByte[bytes[i]];
    return text;
  };

  std::unordered_map<std::uint32_t, std::size_t> pairCount;
  for (std::size_t i = 0; i + 1 < image.size(); i += 7) {
    const std::uint8_t a = image[i], b = image[i + 1];
    if (a == 0x00 || a == 0xFF || b == 0x00 || b == 0xFF) continue;  // padding, not text
    ++pairCount[static_cast<std::uint32_t>(a << 8 | b)];
  }
  std::vector<std::pair<std::size_t, std::uint32_t>> pairs;
  for (const auto& [pair, count] : pairCount) pairs.emplace_back(count, pair);
  std::sort(pairs.rbegin(), pairs.rend());
  for (std::size_t slot = 0; slot < 255 && slot < pairs.size(); ++slot) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(pairs[slot].second >> 8),
                                   static_cast<std::uint8_t>(pairs[slot].second)};
    tab.Keys2[slot] = KeyOf(bytes, 2);
    tab.Texts2[slot] = textOf(bytes, 2);
    tab.Counts[1] = static_cast<std::uint8_t>(slot + 1);
  }

  for (int n = 3; n <= 4; ++n) {
    std::unordered_set<std::string> seen;
    std::size_t slot = 0;
    for (int attempt = 0; slot < 255 && attempt < 1000000; ++attempt) {
      const std::size_t at = rng() % (image.size() - 4);
      const std::uint8_t* bytes = &image[at];
      if (std::any_of(bytes, bytes + n, [](std::uint8_t b) { return b == 0x00 || b == 0xFF; })) {
        continue;
      }
      std::string key = KeyOf(bytes, static_cast<std::size_t>(n));
      if (!seen.insert(key).second) continue;
      tab.Keys(n)[slot] = std::move(key);
      tab.Texts(n)[slot] = textOf(bytes, static_cast<std::size_t>(n));
      ++slot;
    }
    tab.Counts[static_cast<std::size_t>(n - 1)] = static_cast<std::uint8_t>(slot);
  }
  return tab;
}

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

// The main window over the image and its table, shown offscreen with 60 rows on the page.
struct Window {
  Bytes image;
  Tab tab;
  vexil::RomImage rom;
  TableCodec codec;
  NoDialogs dialogs;
  std::unique_ptr<TForm1> form;
  PaintCounter counter;
  std::string error;

  Window() {
    std::mt19937_64 rng(kSeed);
    image = RomLikeImage(rng);
    const Tab full = TableFor(image, rng);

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
    form = std::make_unique<TForm1>(rom, tab, codec, dialogs);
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
    form->ShowTextPage(form->Scroll->value());
    QApplication::processEvents();
    for (vexil::StringGrid* grid : {form->ADRES, form->HEX, form->TEXT})
      grid->viewport()->installEventFilter(&counter);
    if (!dialogs.Error().empty()) error = dialogs.Error();
    else if (!form->FileOpen()) error = "the image did not open";
    else if (form->View().VisibleRows != kPageRows)
      error = "the page shows " + std::to_string(form->View().VisibleRows) + " rows, not 60";
  }
};

Window& TheWindow() {
  static Window window;
  return window;
}

// Top rows visited in turn: from the start, `step` rows at a time, wrapping at the last page.
int NextTop(int top, int step, int scrollMax) {
  top += step;
  return top > scrollMax ? 0 : top;
}

// The refill and the paint it causes. The paint measured is the one the event loop would do next:
// the grids mark their changed cells dirty, and QApplication::processEvents() delivers the pending
// update request, which paints those regions into the offscreen backing store and flushes it.
void Refill(benchmark::State& state, int step, bool paint) {
  Window& w = TheWindow();
  if (!w.error.empty()) {
    state.SkipWithError(w.error.c_str());
    return;
  }
  const int scrollMax = w.form->Scroll->maximum();
  int top = 0;
  const long paintsBefore = w.counter.Paints();
  for (auto _ : state) {
    top = NextTop(top, step, scrollMax);
    w.form->ShowHexPage(top);
    w.form->ShowTextPage(top);
    if (paint) QApplication::processEvents();
  }
  QApplication::processEvents();
  if (!w.dialogs.Error().empty()) state.SkipWithError(w.dialogs.Error().c_str());
  if (w.form->View().VisibleRows != kPageRows) state.SkipWithError("the page lost rows");
  state.counters["paints_per_refill"] = benchmark::Counter(
      static_cast<double>(w.counter.Paints() - paintsBefore), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}

// The codec alone on the same pages: Sync, then the 960 bytes decoded in rows.
void Codec(benchmark::State& state, int step) {
  Window& w = TheWindow();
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

// Forwards to the console and keeps each benchmark's real time, for the summary at the end.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // with repetitions, the median stands for the benchmark
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type == Run::RT_Iteration && !medians_.count(run.run_name.function_name)) ||
          median) {
        seconds_[run.run_name.function_name] =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        if (median) medians_.insert(run.run_name.function_name);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> seconds_;
  std::set<std::string> medians_;
};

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
  for (const Step& step : kSteps) {
    benchmark::RegisterBenchmark((std::string("refill/") + step.name).c_str(), Refill, step.rows,
                                 true)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    // The grids filled but left unpainted (their dirty regions merge until the end), to split the
    // rest between filling and painting.
    benchmark::RegisterBenchmark((std::string("fill_only/") + step.name).c_str(), Refill,
                                 step.rows, false)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("codec/") + step.name).c_str(), Codec, step.rows)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }

  const Window& w = TheWindow();
  if (w.error.empty()) {
    std::printf("image %zu bytes, page %d rows; table: %zu/%zu/%zu/%zu entries of 1/2/3/4 bytes, "
                "%s route\n",
                w.image.size(), w.form->View().VisibleRows, w.tab.Count(1), w.tab.Count(2),
                w.tab.Count(3), w.tab.Count(4),
                TableCodec(w.tab).Indexed() ? "indexed" : "literal");
  }
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\n");
  for (const Step& step : kSteps) {
    const double refill = collector.Seconds(std::string("refill/") + step.name);
    const double codec = collector.Seconds(std::string("codec/") + step.name);
    const double fill = collector.Seconds(std::string("fill_only/") + step.name);
    if (refill > 0 && codec > 0) {
      std::printf(
          "%-9s refill %.1f us = codec %.1f us (%.1f%%) + grids and paint %.1f us (%.1f%%); "
          "%.0f refills a second\n",
          step.name, refill * 1e6, codec * 1e6, 100 * codec / refill, (refill - codec) * 1e6,
          100 * (refill - codec) / refill, 1 / refill);
      if (fill > 0) {
        std::printf("%-9s   of the rest: filling the grids %.1f us, painting %.1f us\n", "",
                    (fill - codec) * 1e6, (refill - fill) * 1e6);
      }
    }
  }
  TheWindow().form.reset();
  benchmark::Shutdown();
  return 0;
}
