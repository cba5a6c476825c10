#include "tests/widgets/support/grid_input.h"

#include <QApplication>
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
  const QPoint start = CellCenter(grid, fromCell.x(), fromCell.y());
  QTest::mousePress(viewport, Qt::LeftButton, modifiers, start);
  // Through the cells in between, as a real drag goes, then to the end point.
  const QPoint middle = (start + toPixel) / 2;
  for (const QPoint& pos : {middle, toPixel}) {
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton,
                     Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &move);
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, toPixel);
}

void DragCells(StringGrid& grid, QPoint fromCell, QPoint toCell) {
  Drag(grid, fromCell, CellCenter(grid, toCell.x(), toCell.y()));
}

void Wheel(StringGrid& grid, int angle, QPoint pixel) {
  QWidget* viewport = grid.viewport();
  QWheelEvent wheel(pixel, viewport->mapToGlobal(pixel), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
}

}  // namespace vexil::testing
