// Input for a StringGrid the way a user gives it: clicks, drags and wheel turns on its cells.
#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;

namespace vexil {
class StringGrid;
}

namespace vexil::testing {

// The middle of a cell, in the grid's viewport.
QPoint CellCenter(const StringGrid& grid, int col, int row);

void ClickCell(StringGrid& grid, int col, int row, Qt::KeyboardModifiers modifiers = {});
// Press on one cell, move with the left button held to a point of the viewport, release there.
void Drag(StringGrid& grid, QPoint fromCell, QPoint toPixel, Qt::KeyboardModifiers modifiers = {});
void DragCells(StringGrid& grid, QPoint fromCell, QPoint toCell);
// Turns the wheel by the given angle in eighths of a degree: 120 is one notch away from the user
// (up), -120 one notch towards the user (down).
void Wheel(StringGrid& grid, int angle, QPoint pixel = {4, 4});

// Types a text key by key, characters outside ASCII included (QTest's own typing takes ASCII
// only).
void TypeText(QWidget* widget, const QString& text);

}  // namespace vexil::testing
