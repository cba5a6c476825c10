/*
 * Turns cell coordinates into viewport pixels and delivers mouse, wheel and key events from code.
 * Cell positions are read from the grid on each call, so it must already be sized and scrolled as
 * the test needs. Delivery is synchronous: handlers have run by the time a helper returns.
 */
#include "tests/widgets/support/grid_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "widgets/string_grid.h"

namespace vexil::testing {

QPoint CellCenter(const StringGrid& grid, int col, int row) {
  return grid.CellRect(col, row).center();
}

void ClickCell(StringGrid& grid, int col, int row, Qt::KeyboardModifiers modifiers) {
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, CellCenter(grid, col, row));
}

void Drag(StringGrid& grid, QPoint fromCell, QPoint toPixel, Qt::KeyboardModifiers modifiers) {
  QWidget* viewport = grid.viewport();
  // fromCell holds a column in x and a row in y, so {2, 5} is column 2, row 5, while toPixel is a
  // viewport position.
  const QPoint start = CellCenter(grid, fromCell.x(), fromCell.y());
  QTest::mousePress(viewport, Qt::LeftButton, modifiers, start);
  // Through the cells in between, as a real drag goes, then to the end point.
  const QPoint middle = (start + toPixel) / 2;
  for (const QPoint& pos : {middle, toPixel}) {
    // A move is caused by no button, hence NoButton, but the left button must be in the held set
    // or handlers would see a hover.
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton,
                     Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, toPixel);
}

void DragCells(StringGrid& grid, QPoint fromCell, QPoint toCell) {
  Drag(grid, fromCell, CellCenter(grid, toCell.x(), toCell.y()));
}

void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    if (ch.unicode() < 0x80) {
      QTest::keyClick(widget, static_cast<char>(ch.unicode()));
      continue;
    }
    // Qt's key codes for Latin-1 letters are the uppercase code points: é (0xE9) gives key 0xC9,
    // while the event text stays é.
    const int key = static_cast<int>(ch.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(widget, &release);
  }
}

void Wheel(StringGrid& grid, int angle, QPoint pixel) {
  QWidget* viewport = grid.viewport();
  QWheelEvent wheel(pixel, viewport->mapToGlobal(pixel), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
}

}  // namespace vexil::testing
