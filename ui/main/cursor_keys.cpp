// The cursor on the hex grid: the grid's current cell, the four keys that scroll the page at its
// edges, selecting the whole page, and JumpTo, through which commands show an offset. A move of
// the cursor or the page makes a find-next start from the page again (shownHit_).
#include <QPoint>
#include <QScrollBar>

#include <algorithm>

#include "rom/rom_image.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "widgets/string_grid.h"

namespace vexil {

std::uint64_t TForm1::CursorOffset() const {
  return PageLayout::Offset(Scroll->value(), view_.CursorRow, view_.CursorCol);
}

void TForm1::HighlightAddressRow(int row) {
  ADRES->SetSelection(QPoint(0, row), QPoint(0, row));
}

bool TForm1::HEXSelectCell(int col, int row) {
  shownHit_.reset();
  view_.CursorCol = col;
  view_.CursorRow = row;
  ShowPosition(PageLayout::Offset(Scroll->value(), row, col));
  HighlightAddressRow(row);
  return true;
}

// Runs before the grid's own handling of the same key, which then moves the current cell within
// the page; here the page itself moves when the cursor stands at its edge.
void TForm1::HEXKeyDown(int key, Qt::KeyboardModifiers) {
  const int rows = PageRows();
  const int position = Scroll->value();
  switch (key) {
    case Qt::Key_Down:
      if (view_.CursorRow == rows - 1) {
        Scroll->setValue(position + 1);  // the scroll bar stops at its maximum
      } else if (view_.CursorRow < rows - 1) {
        ++view_.CursorRow;
      }
      break;
    case Qt::Key_Up:
      if (view_.CursorRow == 0) {
        Scroll->setValue(position - 1);
      } else {
        --view_.CursorRow;
      }
      break;
    case Qt::Key_PageUp:
      if (position - rows >= 0) Scroll->setValue(position - rows);
      break;
    case Qt::Key_PageDown:
      if (position + rows <= Scroll->maximum()) Scroll->setValue(position + rows);
      break;
    default:
      break;
  }
  HighlightAddressRow(view_.CursorRow);
}

void TForm1::ZaznaczWszystkotCtrlA1Click() {
  HEX->SetSelection(QPoint(0, 0),
                    QPoint(std::max(HEX->VisibleColCount() - 1, 0), std::max(PageRows() - 1, 0)));
}

void TForm1::JumpTo(std::uint32_t offset, std::uint8_t length) {
  if (offset >= rom_.RomSize()) return;
  shownHit_.reset();
  const int row = static_cast<int>(offset / kRowBytes);
  view_.CursorCol = static_cast<int>(offset % kRowBytes);
  // On the last page the scroll bar stops at its maximum, so the row may stand lower on the page;
  // a change refills through ScrollChange.
  Scroll->setValue(row);
  view_.CursorRow = row - Scroll->value();
  const int n = length == 0 ? 1 : length;
  // A run past the row's end shows only its first line: columns past 15 have no cells.
  HEX->SetSelection(QPoint(view_.CursorCol + n - 1, view_.CursorRow),
                    QPoint(view_.CursorCol, view_.CursorRow));
  ShowPosition(offset);
  HighlightAddressRow(view_.CursorRow);
  lastJumpOffset_ = offset;
}

}  // namespace vexil
