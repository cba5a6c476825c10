// The view: the one refresh routine that brings what the view model says changed to the widgets,
// the page's texts (addresses, decoded rows) made when the page changes, the painters that only
// paint them, and the red mark that frames the cursor byte's text in TEXT.
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>

#include <array>
#include <string_view>

#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "widgets/string_grid.h"
#include "widgets/table_text.h"

namespace vexil {

namespace {

const std::array<QString, 256>& ByteTexts() {
  static const std::array<QString, 256> texts = [] {
    std::array<QString, 256> all;
    for (int b = 0; b < 256; ++b)
      all[static_cast<std::size_t>(b)] = QString::fromLatin1(HexText(b, 2));
    return all;
  }();
  return texts;
}

}  // namespace

QString HexQString(std::uint64_t value, int minDigits) {
  return QString::fromLatin1(HexText(value, minDigits));
}

void TForm1::ShowPosition(std::uint64_t offset) {
  SetStatus(0, QStringLiteral("Poz: ") + HexQString(offset, addressDigits_));
}

// The one source of the page's row count: the rows TEXT shows whole. HEX and ADRES are laid out to
// show as many (see LayOutColumns).
int TForm1::PageRows() const {
  return std::min(TEXT->VisibleRowCount(), kTextRows);
}

void TForm1::SetFileOpenState(bool open) {
  if (open) {
    model_.SetRows(PageRows());
    model_.Open(rom_.RomSize());
    addressDigits_ = HexDigitCount(rom_.RomSize());
    // An empty image has no last offset to show.
    SetStatus(1, rom_.RomSize() == 0 ? QString() : HexQString(rom_.RomSize() - 1, addressDigits_));
  } else {
    model_.Close();
    tableLoaded_ = false;
    SetStatus(1, QStringLiteral("TABLICA PUSTA"));
  }
  {
    // The scroll bar starts at the top either way; the model's first row follows below.
    const QSignalBlocker blocker(Scroll);
    Scroll->setValue(0);
  }
  Refresh();
  shownHit_.reset();
  fileOpen_ = open;
  Scroll->setEnabled(open);
}

void TForm1::Refresh() {
  const unsigned changes = model_.TakeChanges();
  if (changes == 0) return;
  const int rows = model_.Rows();
  if (changes & kRowsChanged) {
    HEX->SetRowCount(rows);
    ADRES->SetRowCount(rows);
  }
  if (changes & kScrollChanged) {
    const QSignalBlocker blocker(Scroll);
    if (model_.IsOpen()) Scroll->setMaximum(model_.ScrollMax());
    Scroll->setValue(model_.TopRow());
  }
  // A find-next starts from the page again once the view has moved.
  if (changes & (kScrollChanged | kCursorChanged)) shownHit_.reset();
  if (changes & kPositionShown) ShowPosition(model_.CursorOffset());
  if (changes & kCursorChanged) HighlightAddressRow(model_.Cursor().line);
  if (changes & kSelectionChanged) {
    const PageCell anchor = model_.Anchor();
    const PageCell current = model_.Current();
    HEX->SetSelection(QPoint(anchor.col, anchor.line), QPoint(current.col, current.line));
  }
  if (changes & kPageChanged) FillPage();
  if (changes & (kPageChanged | kMarkChanged)) {
    PlaceMark();
    StartReadAhead();
  }
  // A text column grown past the grid brings its scroll bar, which can take a row from the page.
  if (model_.IsOpen() && PageRows() != model_.Rows()) FormResize();
}

void TForm1::FillPage() {
  const int rows = model_.Rows();
  addressTexts_.assign(static_cast<std::size_t>(rows), QString());
  pageTexts_.assign(static_cast<std::size_t>(rows), QString());
  if (model_.IsOpen()) {
    const PageLayout layout = model_.Layout();
    const int top = model_.TopRow();
    for (int r = 0; r < rows && layout.RowShown(top, r); ++r) {
      addressTexts_[static_cast<std::size_t>(r)] =
          HexQString(PageLayout::Offset(top, r, 0), addressDigits_);
    }
    int widest = 0;
    std::vector<QString> texts = DecodePage(top);
    for (std::size_t r = 0; r < texts.size(); ++r) {
      widest = std::max(widest, TextWidth(texts[r]));
      pageTexts_[r] = std::move(texts[r]);
    }
    // The column only ever grows, so a long row once seen keeps the scroll bar.
    if (widest > TEXT->ColWidth(0) - 2) TEXT->SetColWidth(0, widest + 10);
  }
  // Only the cells: the area right of the text column's cells shows nothing that changes.
  for (StringGrid* grid : {ADRES, HEX, TEXT}) grid->InvalidateRows(0, rows - 1);
}

std::vector<QString> TForm1::DecodePage(int top) {
  const PageLayout layout = model_.Layout();
  std::vector<QString> texts;
  const std::uint32_t begin = layout.PageBegin(top);
  const std::uint32_t end = layout.PageEnd(top);
  if (end <= begin) return texts;
  codec_.Sync(tab_);
  const std::string decoded =
      codec_.DecodeRows(rom_.RomData() + begin, end - begin, kRowBytes, ReplaceVariant::Plain);
  std::string_view rest(decoded);
  for (int r = 0; r < model_.Rows() && !rest.empty(); ++r) {
    const std::size_t separator = rest.find(kRowSeparator);
    texts.push_back(FromTableText(rest.substr(0, separator), tab_.Encoding));
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
  }
  return texts;
}

void TForm1::StartReadAhead() {
  readAheadTexts_.clear();
  readAheadLandings_.clear();
  if (!model_.IsOpen()) {
    readAhead_.stop();
    return;
  }
  // Where the keys would take the page and the mark: the model says, on a copy. Taken from the
  // list's end: the moves within the page first, then the next page, likelier wanted than the
  // previous one.
  for (const ViewKey key : {ViewKey::PageUp, ViewKey::Up, ViewKey::PageDown, ViewKey::Down,
                            ViewKey::Left, ViewKey::Right}) {
    ViewModel after = model_;
    after.KeyDown(key, false, false);
    const std::optional<PageCell> cell = after.MarkCell();
    if (!cell) continue;
    const bool moved = after.TopRow() != model_.TopRow();
    if (!moved && *cell == *model_.MarkCell()) continue;
    ReadAhead landing{moved ? std::optional<int>(after.TopRow()) : std::nullopt,
                      after.TopRow() + cell->line, cell->col};
    if (moved) {
      readAheadLandings_.insert(readAheadLandings_.begin(), landing);
    } else {
      readAheadLandings_.push_back(landing);
    }
  }
  // Once the page on view has been painted.
  if (!readAheadLandings_.empty()) readAhead_.start(1);
}

void TForm1::ReadAheadStep() {
  if (readAheadTexts_.empty() && !readAheadLandings_.empty()) {
    const ReadAhead landing = readAheadLandings_.back();
    readAheadLandings_.pop_back();
    if (landing.top) readAheadTexts_ = DecodePage(*landing.top);
    readAheadTexts_.push_back(MarkText(landing.markRow, 0, landing.markCol));
    readAheadTexts_.push_back(MarkText(landing.markRow, landing.markCol, landing.markCol + 1));
  }
  // A handful of rows at a time, so that a key that comes meanwhile waits for little.
  constexpr int kRowsPerStep = 4;
  for (int i = 0; i < kRowsPerStep && !readAheadTexts_.empty(); ++i) {
    TextWidth(readAheadTexts_.back());
    readAheadTexts_.pop_back();
  }
  if (readAheadTexts_.empty() && readAheadLandings_.empty()) return;
  readAhead_.start(0);
}

void TForm1::PlaceMark() {
  const std::optional<std::array<int, 4>> old = markRect_;
  markRect_.reset();
  if (const std::optional<PageCell> cell = model_.MarkCell()) {
    const int row = model_.TopRow() + cell->line;
    const int w1 = TextWidth(MarkText(row, 0, cell->col));
    const int w2 = TextWidth(MarkText(row, cell->col, cell->col + 1));
    const int h = TEXT->DefaultRowHeight();
    markRect_ = std::array<int, 4>{w1 + 1, cell->line * h, w1 + w2 + 3, (cell->line + 1) * h + 2};
  }
  if (old == markRect_) return;
  auto frame = [](const std::array<int, 4>& r) {
    return QRect(QPoint(r[0], r[1]), QPoint(r[2] - 1, r[3] - 1));
  };
  if (old) TEXT->viewport()->update(frame(*old));
  if (markRect_) TEXT->viewport()->update(frame(*markRect_));
}

int TForm1::TextWidth(const QString& text) {
  textRuns_.Follow(TEXT->font());
  return textRuns_.Get(text).width;
}

void TForm1::DrawTextRow(int row, QPainter& painter) {
  if (row >= static_cast<int>(pageTexts_.size())) return;
  textRuns_.Follow(TEXT->font());
  textRuns_.Draw(painter, pageTexts_[static_cast<std::size_t>(row)], TEXT->CellRect(0, row));
}

void TForm1::RefillPage() {
  model_.Refill();
  Refresh();
}

void TForm1::ScrollChange() {
  model_.ScrollTo(Scroll->value());
  Refresh();
}

void TForm1::FormResize() {
  model_.SetRows(PageRows());
  Refresh();
}

QString TForm1::HexCellText(int col, int row) const {
  if (!model_.IsOpen() || col < 0 || col >= kRowBytes) return {};
  const PageLayout layout = model_.Layout();
  if (!layout.HasByte(model_.TopRow(), row, col)) return {};
  return ByteTexts()[rom_.RomData()[PageLayout::Offset(model_.TopRow(), row, col)]];
}

std::string TForm1::RowHexText(int firstCol, int endCol) const {
  const int line = model_.Cursor().line;
  if (!model_.IsOpen() || line < 0 || line >= model_.Rows()) return {};
  return ImageRowHexText(model_.TopRow() + line, firstCol, endCol);
}

std::string TForm1::ImageRowHexText(int row, int firstCol, int endCol) const {
  std::string text;
  if (!model_.IsOpen() || row < 0) return text;
  const PageLayout layout = model_.Layout();
  for (int c = std::max(firstCol, 0); c < endCol && c < kRowBytes; ++c) {
    if (!layout.HasByte(row, 0, c)) break;
    text += ByteTexts()[rom_.RomData()[PageLayout::Offset(row, 0, c)]].toStdString();
  }
  return text;
}

QString TForm1::MarkText(int row, int firstCol, int endCol) {
  codec_.Sync(tab_);
  return FromTableText(DecodeHex(codec_, ImageRowHexText(row, firstCol, endCol), true),
                       tab_.Encoding);
}

void TForm1::DrawHexRow(int row, int firstCol, int lastCol, const QRect&, QPainter& painter) {
  const QRect first = HEX->CellRect(firstCol, row);
  hexStamps_.Follow(HEX->font(), first.size(), hexTextColors_,
                    {HEX->CellBackground({}), HEX->CellBackground({true, false})});
  if (model_.IsOpen() && !hexStamps_.Stamp(0, 0, 0).isNull()) {
    const PageLayout layout = model_.Layout();
    const std::uint8_t* data = rom_.RomData();
    const QPoint current = HEX->CurrentCell();
    const bool focused = HEX->hasFocus();
    for (int c = firstCol; c <= lastCol; ++c) {
      if (!layout.HasByte(model_.TopRow(), row, c)) continue;
      // The focused cell keeps the grid's colour inside its selection, as the grid fills it.
      const bool selected = HEX->IsSelected(c, row) && !(focused && current == QPoint(c, row));
      const std::uint8_t value = data[PageLayout::Offset(model_.TopRow(), row, c)];
      painter.drawImage(HEX->CellRect(c, row).topLeft(),
                        hexStamps_.Stamp(value, (c & 1) ^ 1, selected ? 1 : 0));
    }
    return;
  }
  hexRuns_.Follow(HEX->font());
  if (!hexRuns_.Usable()) {
    for (int c = firstCol; c <= lastCol; ++c) {
      painter.setPen(hexTextColors_[static_cast<std::size_t>((c & 1) ^ 1)]);
      HEX->DrawCellText(painter, HEX->CellRect(c, row), HexCellText(c, row));
    }
    return;
  }
  // The even columns in one run, the odd ones in another: one colour each.
  for (int parity = 0; parity < 2; ++parity) {
    for (int c = firstCol + ((firstCol & 1) != parity ? 1 : 0); c <= lastCol; c += 2) {
      const QString text = HexCellText(c, row);
      if (text.isEmpty()) continue;
      const QRect cell = HEX->CellRect(c, row);
      const char digits[2] = {static_cast<char>(text[0].unicode()),
                              static_cast<char>(text[1].unicode())};
      hexRuns_.Add(std::string_view(digits, 2), cell.left() + 1,
                   cell.top() + 1 + hexRuns_.Ascent());
    }
    painter.setPen(hexTextColors_[static_cast<std::size_t>(parity ^ 1)]);
    hexRuns_.Draw(painter);
  }
}

void TForm1::DrawAddressRow(int row, QPainter& painter) {
  if (row >= static_cast<int>(addressTexts_.size())) return;
  const QString& text = addressTexts_[static_cast<std::size_t>(row)];
  const QRect cell = ADRES->CellRect(0, row);
  addressRuns_.Follow(ADRES->font());
  if (!addressRuns_.Usable()) {
    ADRES->DrawCellText(painter, cell, text);
    return;
  }
  addressRuns_.Add(text.toStdString(), cell.left() + 1, cell.top() + 1 + addressRuns_.Ascent());
  addressRuns_.Draw(painter);
}

}  // namespace vexil
