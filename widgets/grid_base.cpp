#include "widgets/grid_base.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>

namespace vexil {

GridBase::GridBase(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // paintEvent covers every pixel of its region itself.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

GridBase::~GridBase() = default;

// --- geometry --------------------------------------------------------------------------------

QSize GridBase::ViewSize() const {
  return viewport()->size();
}

void GridBase::SetColumnCount(int count, int width) {
  colWidths_.resize(static_cast<std::size_t>(std::max(count, 0)), std::max(width, 0));
  UpdateColumnLefts();
}

bool GridBase::SetColumnWidth(int col, int width) {
  width = std::max(width, 0);
  int& stored = colWidths_[static_cast<std::size_t>(col)];
  if (stored == width) return false;
  stored = width;
  UpdateColumnLefts();
  return true;
}

void GridBase::SetAllColumnWidths(int width) {
  std::fill(colWidths_.begin(), colWidths_.end(), std::max(width, 0));
  UpdateColumnLefts();
}

void GridBase::SetGridLineWidth(int width) {
  lineWidth_ = std::max(width, 0);
  UpdateColumnLefts();
}

void GridBase::UpdateColumnLefts() {
  colLefts_.assign(1, 0);
  colLefts_.reserve(colWidths_.size() + 1);
  for (const int width : colWidths_) colLefts_.push_back(colLefts_.back() + width + lineWidth_);
}

int GridBase::WholeScrolledRowsInView() const {
  const int room = ViewSize().height() - fixedRows_ * RowPitch() - rowHeight_;
  return room < 0 ? 0 : room / RowPitch() + 1;
}

int GridBase::ScrollX() const {
  return horizontalScrollBar()->value();
}

void GridBase::UpdateHorizontalBar() {
  QScrollBar* bar = horizontalScrollBar();
  const int width = ViewSize().width();
  bar->setPageStep(std::max(width, 1));
  bar->setRange(0, std::max(0, ContentWidth() - width));
}

QRect GridBase::CellRect(int col, int row) const {
  if (col < 0 || col >= ColumnCount() || row < 0 || row >= TotalRows()) return {};
  int top = row * RowPitch();
  if (row >= fixedRows_) {
    if (row < firstScrolledRow_) return {};
    top = (fixedRows_ + row - firstScrolledRow_) * RowPitch();
  }
  return QRect(ColumnLeft(col) - ScrollX(), top, ColumnWidth(col), rowHeight_);
}

QPoint GridBase::CellAt(const QPoint& pos) const {
  const QPoint none(-1, -1);
  if (pos.x() < 0 || pos.y() < 0) return none;
  const int x = pos.x() + ScrollX();
  // The first column whose right line lies beyond x.
  const auto it = std::upper_bound(colLefts_.begin() + 1, colLefts_.end(), x);
  if (it == colLefts_.end()) return none;
  const int col = static_cast<int>(it - colLefts_.begin()) - 1;
  if (x >= ColumnLeft(col) + ColumnWidth(col)) return none;  // the line after it
  if (pos.y() % RowPitch() >= rowHeight_) return none;       // a line between rows
  const int band = pos.y() / RowPitch();
  const int row = band < fixedRows_ ? band : firstScrolledRow_ + band - fixedRows_;
  if (row >= TotalRows()) return none;
  return QPoint(col, row);
}

QPoint GridBase::NearestCell(const QPoint& pos) const {
  const int lastRow = std::max(TotalRows() - 1, fixedRows_);
  const int row =
      std::clamp(firstScrolledRow_ + pos.y() / RowPitch() - fixedRows_, fixedRows_, lastRow);
  const int x = pos.x() + ScrollX();
  const auto it = std::upper_bound(colLefts_.begin() + 1, colLefts_.end(), x);
  const int col =
      it == colLefts_.end() ? ColumnCount() - 1 : static_cast<int>(it - colLefts_.begin()) - 1;
  return QPoint(std::max(col, 0), row);
}

// --- selection -------------------------------------------------------------------------------

GridRect GridBase::SelectedCells() const {
  return {std::min(anchor_.x(), current_.x()), std::min(anchor_.y(), current_.y()),
          std::max(anchor_.x(), current_.x()), std::max(anchor_.y(), current_.y())};
}

bool GridBase::InSelection(int col, int row) const {
  const GridRect s = SelectedCells();
  return col >= s.left && col <= s.right && row >= s.top && row <= s.bottom;
}

QRect GridBase::SelectionPixels(const GridRect& rect) const {
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.right, ColumnCount() - 1);
  const int bottom = std::min(rect.bottom, TotalRows() - 1);
  if (left > right || top > bottom) return {};
  return CellRect(left, top).united(CellRect(right, bottom));
}

// --- painting --------------------------------------------------------------------------------

void GridBase::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  // Cells copy pictures 1:1. Qt may hand the widget a painter that smooths pictures, which sends
  // even an unscaled copy through its slow general path.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRegion& region = event->region();
  const QRect bounds = event->rect();
  PaintBackground(painter, region);

  const int rows = TotalRows();
  if (ColumnCount() > 0 && rows > 0 && !bounds.isEmpty()) {
    // The first column whose right line reaches into the region.
    const int x = std::max(bounds.left(), 0) + ScrollX();
    const auto it = std::upper_bound(colLefts_.begin() + 1, colLefts_.end(), x);
    const int firstCol = static_cast<int>(it - colLefts_.begin()) - 1;
    const int pitch = RowPitch();
    const int fixed = std::min(fixedRows_, rows);
    for (int row = std::max(bounds.top(), 0) / pitch; row < fixed; ++row) {
      if (row * pitch > bounds.bottom()) break;
      PaintRow(painter, region, bounds, row, firstCol);
    }
    const int fixedHeight = fixedRows_ * pitch;
    if (bounds.bottom() >= fixedHeight) {
      const int first =
          std::max(firstScrolledRow_, fixedRows_) + std::max(bounds.top() - fixedHeight, 0) / pitch;
      const int last =
          std::min(rows - 1, firstScrolledRow_ + (bounds.bottom() - fixedHeight) / pitch);
      for (int row = first; row <= last; ++row) PaintRow(painter, region, bounds, row, firstCol);
    }
  }
  PaintOverCells(painter, region);
}

void GridBase::PaintRow(QPainter& painter, const QRegion& region, const QRect& bounds, int row,
                        int firstCol) {
  int first = -1;
  int last = -1;
  for (int col = firstCol; col < ColumnCount(); ++col) {
    const QRect rect = CellRect(col, row);
    if (rect.left() > bounds.right()) break;
    if (rect.isEmpty() || !region.intersects(rect)) continue;
    PaintCell(painter, col, row, rect);
    if (first < 0) first = col;
    last = col;
  }
  PaintRowEnd(painter, row, first, last);
}

void GridBase::PaintBackground(QPainter&, const QRegion&) {}

void GridBase::PaintRowEnd(QPainter&, int, int, int) {}

void GridBase::PaintOverCells(QPainter&, const QRegion&) {}

// --- mouse -----------------------------------------------------------------------------------

void GridBase::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  if (PressBesideCells(pos)) return;
  const QPoint cell = CellAt(pos);
  if (cell.x() < 0) return;
  QPointer<GridBase> self(this);
  const bool drag = PressCell(cell, event->modifiers() & Qt::ShiftModifier);
  if (self) dragging_ = drag;
}

void GridBase::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (MoveBesideCells(*event)) return;
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  DragTo(event->position().toPoint());
}

void GridBase::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  dragging_ = false;
  LeftReleased();
}

void GridBase::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const QPoint cell = CellAt(event->position().toPoint());
  if (cell.x() >= 0) DoubleClickCell(cell);
}

bool GridBase::PressBesideCells(const QPoint&) {
  return false;
}

bool GridBase::MoveBesideCells(const QMouseEvent&) {
  return false;
}

void GridBase::DoubleClickCell(QPoint) {}

void GridBase::LeftReleased() {}

}  // namespace vexil
