// The view: which page is shown, filling the three columns, drawing the hex cells and the red mark
// that shows the cursor byte's text in TEXT.
#include <QFontMetrics>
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
  SetStatus(0, QStringLiteral("Poz: ") + HexQString(offset, view_.AddressDigits));
}

// The one source of the page's row count: the rows TEXT shows whole. HEX and ADRES are laid out to
// show as many (see LayOutColumns), and the keys, select-all, text entry and the refill read it
// here.
int TForm1::PageRows() const {
  return std::min(TEXT->VisibleRowCount(), kTextRows);
}

void TForm1::SetFileOpenState(bool open) {
  // The page is filled by the caller; the range and position changes here must not refill it.
  const QSignalBlocker blocker(Scroll);
  if (open) {
    view_.VisibleRows = PageRows();
    Scroll->setMaximum(PageLayout(rom_.RomSize(), view_.VisibleRows).ScrollMax());
    Scroll->setValue(0);
    view_.AddressDigits = HexDigitCount(rom_.RomSize());
    // An empty image has no last offset to show.
    SetStatus(
        1, rom_.RomSize() == 0 ? QString() : HexQString(rom_.RomSize() - 1, view_.AddressDigits));
  } else {
    view_.TopRow = 1;
    tableLoaded_ = false;
    SetStatus(1, QStringLiteral("TABLICA PUSTA"));
  }
  Scroll->setValue(0);
  shownHit_.reset();
  fileOpen_ = open;
  Scroll->setEnabled(open);
}

void TForm1::ShowHexPage(int top) {
  if (top == view_.TopRow && !view_.ForceRedraw) return;
  if (!fileOpen_) {
    Scroll->setEnabled(false);
    return;
  }
  view_.VisibleRows = PageRows();
  view_.TopRow = top;
  if (HEX->RowCount() != view_.VisibleRows) {
    HEX->SetRowCount(view_.VisibleRows);
    ADRES->SetRowCount(view_.VisibleRows);
  }
  const PageLayout layout(rom_.RomSize(), view_.VisibleRows);
  const std::uint8_t* data = rom_.RomData();
  const auto& byteTexts = ByteTexts();
  const QString empty;
  for (int r = 0; r < view_.VisibleRows; ++r) {
    const int count = layout.RowByteCount(top, r);
    const std::uint64_t rowOffset = PageLayout::Offset(top, r, 0);
    for (int c = 0; c < kRowBytes; ++c) {
      HEX->SetCell(c, r,
                   c < count ? byteTexts[data[rowOffset + static_cast<std::uint64_t>(c)]] : empty);
    }
    ADRES->SetCell(0, r, count > 0 ? HexQString(rowOffset, view_.AddressDigits) : empty);
  }
  view_.ForceRedraw = false;
}

void TForm1::ShowTextPage(int top) {
  if (!fileOpen_) return;
  view_.VisibleRows = PageRows();
  TEXT->ClearCol(0);
  const PageLayout layout(rom_.RomSize(), view_.VisibleRows);
  const std::uint32_t begin = layout.PageBegin(top);
  const std::uint32_t end = layout.PageEnd(top);
  codec_.Sync(tab_);
  const std::string decoded = end > begin ? codec_.DecodeRows(rom_.RomData() + begin, end - begin,
                                                              kRowBytes, ReplaceVariant::Plain)
                                          : std::string();
  const QFontMetrics metrics(TEXT->font());
  std::string_view rest(decoded);
  for (int r = 0; r < view_.VisibleRows && !rest.empty(); ++r) {
    const std::size_t separator = rest.find(kRowSeparator);
    const std::string_view piece = rest.substr(0, separator);
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    const QString text = FromTableText(piece, tab_.Encoding);
    const int width = metrics.horizontalAdvance(text);
    // The column only ever grows, so a long row once seen keeps the scroll bar.
    if (width > TEXT->ColWidth(0) - 2) TEXT->SetColWidth(0, width + 10);
    TEXT->SetCell(0, r, text);
  }
  view_.ForceRedraw = false;
  // A column grown past the grid brings its scroll bar, which can take a row from the page.
  if (PageRows() != view_.VisibleRows) FormResize();
}

void TForm1::ScrollChange() {
  shownHit_.reset();
  const int position = Scroll->value();
  ShowPosition(PageLayout::Offset(position, view_.CursorRow, view_.CursorCol));
  ShowHexPage(position);
  ShowTextPage(position);
}

void TForm1::FormResize() {
  const int rows = PageRows();
  HEX->SetRowCount(rows);
  ADRES->SetRowCount(rows);
  if (fileOpen_) {
    view_.ForceRedraw = true;
    // Lowering the maximum below the position moves it, which refills through ScrollChange.
    Scroll->setMaximum(PageLayout(rom_.RomSize(), rows).ScrollMax());
  }
  ShowHexPage(Scroll->value());
  ShowTextPage(Scroll->value());
}

void TForm1::HEXDrawCell(int col, int row, const QRect& rect, CellState state, QPainter& painter) {
  painter.fillRect(rect, HEX->CellBackground(state));
  view_.ColorToggle ^= 1;
  painter.setPen(view_.HexTextColors[static_cast<std::size_t>(view_.ColorToggle)]);
  HEX->DrawCellText(painter, rect, HEX->Cell(col, row));

  if (view_.MarkRow == view_.CursorRow && view_.MarkCol == view_.CursorCol) return;
  auto frame = [](const std::array<int, 4>& r) {
    return QRect(QPoint(r[0], r[1]), QPoint(r[2] - 1, r[3] - 1));
  };
  if (view_.MarkDrawn) {
    // White over the old mark; the new one follows with the next cell drawn.
    TEXT->DrawMarkRect(frame(view_.MarkRect), Qt::white);
    view_.MarkDrawn = false;
    return;
  }
  // With nothing open there is no text to frame.
  if (!fileOpen_) return;
  codec_.Sync(tab_);
  const QFontMetrics metrics(TEXT->font());
  auto width = [&](int first, int endCol) {
    return metrics.horizontalAdvance(
        FromTableText(DecodeHex(codec_, RowHexText(first, endCol), fileOpen_), tab_.Encoding));
  };
  const int w1 = width(0, view_.CursorCol);
  const int w2 = width(view_.CursorCol, view_.CursorCol + 1);
  const int h = TEXT->DefaultRowHeight();
  view_.MarkRect = {w1 + 1, view_.CursorRow * h, w1 + w2 + 3, (view_.CursorRow + 1) * h + 2};
  TEXT->DrawMarkRect(frame(view_.MarkRect), Qt::red);
  view_.MarkDrawn = true;
  view_.MarkRow = view_.CursorRow;
  view_.MarkCol = view_.CursorCol;
}

std::string TForm1::RowHexText(int firstCol, int endCol) const {
  std::string text;
  if (view_.CursorRow < 0 || view_.CursorRow >= HEX->RowCount()) return text;
  for (int c = std::max(firstCol, 0); c < endCol && c < HEX->ColCount(); ++c) {
    text += HEX->Cell(c, view_.CursorRow).toStdString();
  }
  return text;
}

}  // namespace vexil
