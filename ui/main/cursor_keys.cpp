// The cursor on the hex grid: a click or the wheel, the keys that move it and the page, selecting
// the whole page, and JumpTo, through which commands show an offset. Each changes the view model
// and refreshes the view from it.
#include <QPoint>

#include <algorithm>

#include "rom/rom_image.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "widgets/string_grid.h"

namespace vexil {

namespace {

ViewKey ViewKeyOf(int key) {
  switch (key) {
    case Qt::Key_Left:
      return ViewKey::Left;
    case Qt::Key_Right:
      return ViewKey::Right;
    case Qt::Key_Up:
      return ViewKey::Up;
    case Qt::Key_Down:
      return ViewKey::Down;
    case Qt::Key_PageUp:
      return ViewKey::PageUp;
    case Qt::Key_PageDown:
      return ViewKey::PageDown;
    case Qt::Key_Home:
      return ViewKey::Home;
    case Qt::Key_End:
      return ViewKey::End;
    default:
      return ViewKey::Other;
  }
}

}  // namespace

void TForm1::HighlightAddressRow(int row) {
  ADRES->SetSelection(QPoint(0, row), QPoint(0, row));
}

bool TForm1::HEXSelectCell(int col, int row) {
  model_.SetCursor({col, row});
  Refresh();
  return true;
}

void TForm1::HEXSelectionChanged(QPoint anchor, QPoint current) {
  model_.SetSelection({anchor.x(), anchor.y()}, {current.x(), current.y()});
  Refresh();
}

void TForm1::HEXKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  model_.KeyDown(ViewKeyOf(key), modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
  Refresh();
  HighlightAddressRow(model_.Cursor().line);
}

void TForm1::ZaznaczWszystkotCtrlA1Click() {
  model_.SelectAll(HEX->VisibleColCount());
  Refresh();
}

void TForm1::JumpTo(std::uint32_t offset, std::uint8_t length) {
  if (!model_.JumpTo(offset, length)) return;
  Refresh();
  lastJumpOffset_ = offset;
}

}  // namespace vexil
