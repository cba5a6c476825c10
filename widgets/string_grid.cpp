#include "widgets/string_grid.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vexil {
namespace {

constexpr int kWheelStep = 120;  // one notch

// Half-open range: with a count of 0 no value passes, so an empty grid has no valid column or row.
bool Contains(int count, int value) {
  return value >= 0 && value < count;
}

std::string CellText(int col, int row) {
  return "(" + std::to_string(col) + ", " + std::to_string(row) + ")";
}

}  // namespace

StringGrid::StringGrid(QWidget* parent) : GridBase(parent) {
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  background_ = palette().color(QPalette::Active, QPalette::Base);
  textColor_ = palette().color(QPalette::Active, QPalette::Text);
  horizontalScrollBar()->setSingleStep(16);
}

StringGrid::~StringGrid() = default;

// --- size and geometry -----------------------------------------------------------------------

void StringGrid::SetColCount(int count) {
  if (count < 0) throw std::invalid_argument("StringGrid: negative column count");
  if (count == ColCount()) return;
  std::vector<QString> cells(static_cast<std::size_t>(count) * rowCount_);
  const int keep = std::min(count, ColCount());
  for (int row = 0; row < rowCount_; ++row) {
    for (int col = 0; col < keep; ++col) {
      cells[static_cast<std::size_t>(row) * count + col] = std::move(cells_[Index(col, row)]);
    }
  }
  cells_ = std::move(cells);
  SetColumnCount(count, defaultColWidth_);
  UpdateScrollBar();
  Invalidate();
}

void StringGrid::SetRowCount(int count) {
  if (count < 0) throw std::invalid_argument("StringGrid: negative row count");
  if (count == rowCount_) return;
  // Row by row storage: rows are appended or cut at the end.
  cells_.resize(static_cast<std::size_t>(ColCount()) * count);
  rowCount_ = count;
  Invalidate();
}

int StringGrid::ColWidth(int col) const {
  if (!Contains(ColCount(), col))
    throw std::out_of_range("StringGrid: no column " + std::to_string(col));
  return ColumnWidth(col);
}

void StringGrid::SetColWidth(int col, int width) {
  if (!Contains(ColCount(), col))
    throw std::out_of_range("StringGrid: no column " + std::to_string(col));
  if (!SetColumnWidth(col, width)) return;
  UpdateScrollBar();
  Invalidate();
}

void StringGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = std::max(width, 0);
  SetAllColumnWidths(defaultColWidth_);
  UpdateScrollBar();
  Invalidate();
}

void StringGrid::SetDefaultRowHeight(int height) {
  if (height < 1) throw std::invalid_argument("StringGrid: row height below 1");
  if (height == RowHeight()) return;
  SetRowHeight(height);
  Invalidate();
}

QSize StringGrid::ViewSize() const {
  // From the grid's own size, not viewport(): a hidden widget lays out its children only when
  // shown, and the window asks for its rows before that.
  QSize size = contentsRect().size();
  const Qt::ScrollBarPolicy policy = horizontalScrollBarPolicy();
  if (policy == Qt::ScrollBarAlwaysOn ||
      (policy == Qt::ScrollBarAsNeeded && ContentWidth() > size.width())) {
    size.rheight() -= horizontalScrollBar()->sizeHint().height();
  }
  return size.expandedTo(QSize(0, 0));
}

int StringGrid::VisibleRowCount() const {
  return std::min(rowCount_, WholeScrolledRowsInView());
}

int StringGrid::VisibleColCount() const {
  const int width = ViewSize().width();
  int count = 0;
  for (int col = 0; col < ColCount(); ++col) {
    const int left = ColumnLeft(col) - ScrollX();
    if (left >= 0 && left + ColumnWidth(col) <= width) ++count;
  }
  return count;
}

QPoint StringGrid::CellAt(const QPoint& pos) const {
  if (pos.x() >= ViewSize().width()) return QPoint(-1, -1);
  return GridBase::CellAt(pos);
}

void StringGrid::UpdateScrollBar() {
  UpdateHorizontalBar();
}

QSize StringGrid::sizeHint() const {
  const int frame = 2 * frameWidth();
  return QSize(std::min(ContentWidth(), 800) + frame,
               std::min(rowCount_ * RowHeight(), 600) + frame);
}

// --- cells -----------------------------------------------------------------------------------

std::size_t StringGrid::Index(int col, int row) const {
  return static_cast<std::size_t>(row) * ColCount() + col;
}

void StringGrid::CheckCell(int col, int row, const char* what) const {
  if (Contains(ColCount(), col) && Contains(rowCount_, row)) return;
  throw std::out_of_range(std::string("StringGrid::") + what + ": cell " + CellText(col, row) +
                          " outside " + std::to_string(ColCount()) + " x " +
                          std::to_string(rowCount_));
}

QString StringGrid::Cell(int col, int row) const {
  CheckCell(col, row, "Cell");
  return cellSource_ ? cellSource_(col, row) : cells_[Index(col, row)];
}

void StringGrid::CheckStored(const char* what) const {
  if (cellSource_) {
    throw std::logic_error(std::string("StringGrid::") + what +
                           ": the grid's texts come from its cell source");
  }
}

void StringGrid::SetCell(int col, int row, const QString& text) {
  CheckCell(col, row, "SetCell");
  CheckStored("SetCell");
  cells_[Index(col, row)] = text;
  InvalidateCell(col, row);
}

void StringGrid::ClearCol(int col) {
  if (!Contains(ColCount(), col))
    throw std::out_of_range("StringGrid: no column " + std::to_string(col));
  CheckStored("ClearCol");
  for (int row = 0; row < rowCount_; ++row) cells_[Index(col, row)].clear();
  if (rowCount_ > 0) {
    const QRect top = CellRect(col, 0);
    InvalidateRegion(QRect(top.left(), 0, top.width(), rowCount_ * RowHeight()));
  }
}

void StringGrid::ClearCells() {
  CheckStored("ClearCells");
  for (QString& text : cells_) text.clear();
  Invalidate();
}

void StringGrid::SetCellSource(CellSource source) {
  cellSource_ = std::move(source);
  Invalidate();
}

// --- selection -------------------------------------------------------------------------------

GridRect StringGrid::Selection() const {
  return SelectedCells();
}

bool StringGrid::IsSelected(int col, int row) const {
  return InSelection(col, row);
}

// Takes both points as they are: they are not clamped to the grid and the select-cell handler is
// not asked.
void StringGrid::SetSelection(QPoint anchor, QPoint current) {
  ChangeSelection(anchor, current);
}

void StringGrid::SetCurrentCell(int col, int row) {
  ChangeSelection(QPoint(col, row), QPoint(col, row));
}

void StringGrid::ChangeSelection(QPoint anchor, QPoint current) {
  if (anchor == Anchor() && current == CurrentCell()) return;
  const GridRect before = Selection();
  const QPoint oldCurrent = CurrentCell();
  StoreSelection(anchor, current);
  // Only the cells whose look changes: the difference of the two rectangles, and the current
  // cells while the focus frame is shown.
  QRegion dirty = QRegion(SelectionPixels(before)).xored(QRegion(SelectionPixels(Selection())));
  if (hasFocus()) {
    dirty += CellRect(oldCurrent.x(), oldCurrent.y());
    dirty += CellRect(current.x(), current.y());
  }
  if (!dirty.isEmpty()) InvalidateRegion(dirty);
}

QPoint StringGrid::ClampToGrid(QPoint cell) const {
  return QPoint(std::clamp(cell.x(), 0, ColCount() - 1), std::clamp(cell.y(), 0, rowCount_ - 1));
}

bool StringGrid::MoveCurrent(QPoint cell, bool moveAnchor) {
  if (onSelectCell_) {
    QPointer<StringGrid> self(this);
    const bool allowed = onSelectCell_(cell.x(), cell.y());
    if (!self || !allowed) return false;
  }
  ChangeSelection(moveAnchor ? cell : Anchor(), cell);
  return true;
}

void StringGrid::MoveAnchor(QPoint cell) {
  ChangeSelection(cell, CurrentCell());
}

// --- look ------------------------------------------------------------------------------------

void StringGrid::SetBackgroundColor(const QColor& color) {
  background_ = color;
  Invalidate();
}

void StringGrid::SetTextColor(const QColor& color) {
  textColor_ = color;
  Invalidate();
}

QColor StringGrid::CellBackground(CellState state) const {
  // The focused cell keeps the plain background even when selected; its focus frame sets it apart.
  return state.selected && !state.focused ? palette().color(QPalette::Active, QPalette::Highlight)
                                          : background_;
}

void StringGrid::DrawCellText(QPainter& painter, const QRect& rect, const QString& text) const {
  if (text.isEmpty()) return;
  if (!cacheTexts_) {
    const QFontMetrics metrics(painter.font());
    const QPoint baseline = rect.topLeft() + QPoint(1, 1 + metrics.ascent());
    // Always clipped: a character drawn from a fallback font (CJK) may reach above or below the
    // font's own line, and must not spill into the next row.
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(baseline, text);
    painter.restore();
    return;
  }
  // Enough for every byte's hex text and the addresses and rows of a few pages.
  constexpr qsizetype kMaxCachedTexts = 4096;
  auto found = staticTexts_.constFind(text);
  if (found == staticTexts_.constEnd()) {
    if (staticTexts_.size() >= kMaxCachedTexts) staticTexts_.clear();
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    laidOut.prepare(QTransform(), font());
    found = staticTexts_.insert(text, laidOut);
  }
  const QPoint topLeft = rect.topLeft() + QPoint(1, 1);
  if (found->size().width() <= rect.width() - 1 && found->size().height() <= rect.height() - 1) {
    painter.drawStaticText(topLeft, *found);
    return;
  }
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.drawStaticText(topLeft, *found);
  painter.restore();
}

void StringGrid::SetOnDrawCell(DrawCellHandler handler) {
  onDrawCell_ = std::move(handler);
  Invalidate();
}

void StringGrid::SetOnDrawRow(DrawRowHandler handler) {
  onDrawRow_ = std::move(handler);
  Invalidate();
}

void StringGrid::SetOnPaintOverlay(PaintOverlayHandler handler) {
  onPaintOverlay_ = std::move(handler);
  Invalidate();
}

// --- repaint ---------------------------------------------------------------------------------

void StringGrid::Invalidate() {
  viewport()->update();
}

void StringGrid::InvalidateRegion(const QRegion& region) {
  viewport()->update(region);
}

void StringGrid::InvalidateCell(int col, int row) {
  viewport()->update(CellRect(col, row));
}

void StringGrid::InvalidateRows(int firstRow, int lastRow) {
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, rowCount_ - 1);
  if (firstRow > lastRow) return;
  viewport()->update(QRect(-ScrollX(), firstRow * RowHeight(), ContentWidth(),
                           (lastRow - firstRow + 1) * RowHeight()));
}

void StringGrid::InvalidateCells(int col, int row) {
  InvalidateCell(col, row);
}

// --- painting --------------------------------------------------------------------------------

void StringGrid::PaintBackground(QPainter& painter, const QRegion& region) {
  const QRect cellsArea(-ScrollX(), 0, ContentWidth(), rowCount_ * RowHeight());
  for (const QRect& rest : region.subtracted(QRegion(cellsArea))) {
    painter.fillRect(rest, background_);
  }
}

void StringGrid::PaintRowEnd(QPainter& painter, int row, int firstCol, int lastCol) {
  if (!onDrawRow_ || firstCol < 0) return;
  const QRect rowRect = CellRect(firstCol, row).united(CellRect(lastCol, row));
  // The cells between the repainted ones are outside the paint's clip: one fill for the row and
  // one for its selected cells draw what a fill per cell would.
  painter.fillRect(rowRect, background_);
  const GridRect selection = Selection();
  const int left = std::max(selection.left, firstCol);
  const int right = std::min(selection.right, lastCol);
  if (row >= selection.top && row <= selection.bottom && left <= right) {
    const QColor highlight = CellBackground(CellState{true, false});
    painter.fillRect(CellRect(left, row).united(CellRect(right, row)), highlight);
    const QPoint current = CurrentCell();
    if (hasFocus() && current.y() == row && current.x() >= left && current.x() <= right) {
      painter.fillRect(CellRect(current.x(), row), background_);  // the focused cell keeps it
    }
  }
  painter.save();
  painter.setPen(textColor_);
  onDrawRow_(row, firstCol, lastCol, rowRect, painter);
  painter.restore();
  const QPoint current = CurrentCell();
  if (hasFocus() && current.y() == row && current.x() >= firstCol && current.x() <= lastCol) {
    PaintFocusFrame(painter, CellRect(current.x(), row));
  }
}

void StringGrid::PaintOverCells(QPainter& painter, const QRegion& region) {
  if (onPaintOverlay_) {
    painter.save();
    painter.setClipRegion(region);
    onPaintOverlay_(painter);
    painter.restore();
  }
}

CellState StringGrid::StateOf(int col, int row) const {
  CellState state;
  state.selected = IsSelected(col, row);
  state.focused = hasFocus() && CurrentCell() == QPoint(col, row);
  return state;
}

void StringGrid::PaintCell(QPainter& painter, int col, int row, const QRect& rect) {
  const CellState state = StateOf(col, row);
  // With a row painter the row's backgrounds are filled at its end, in one go.
  if (onDrawRow_) return;
  if (onDrawCell_) {
    painter.save();
    onDrawCell_(col, row, rect, state, painter);
    painter.restore();
  } else {
    painter.fillRect(rect, CellBackground(state));
    painter.setPen(state.selected && !state.focused
                       ? palette().color(QPalette::Active, QPalette::HighlightedText)
                       : textColor_);
    if (cellSource_) {
      DrawCellText(painter, rect, cellSource_(col, row));
    } else {
      DrawCellText(painter, rect, cells_[Index(col, row)]);
    }
  }
  if (state.focused) PaintFocusFrame(painter, rect);
}

void StringGrid::PaintFocusFrame(QPainter& painter, const QRect& rect) const {
  // Drawn by hand: styles draw PE_FrameFocusRect only after keyboard navigation, and the
  // current cell must show after a click too.
  painter.save();
  painter.setPen(QPen(palette().color(QPalette::Active, QPalette::WindowText), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
}

void StringGrid::resizeEvent(QResizeEvent* event) {
  GridBase::resizeEvent(event);
  UpdateScrollBar();
  Invalidate();
}

void StringGrid::scrollContentsBy(int, int) {
  // Repaints instead of shifting the old pixels; marks are held in viewport coordinates and would
  // no longer fit their cells.
  Invalidate();
}

void StringGrid::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::FontChange:
      staticTexts_.clear();
      Invalidate();
      break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      Invalidate();
      break;
    default:
      break;
  }
  GridBase::changeEvent(event);
}

void StringGrid::focusInEvent(QFocusEvent* event) {
  GridBase::focusInEvent(event);
  InvalidateCell(CurrentCell().x(), CurrentCell().y());
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
  GridBase::focusOutEvent(event);
  InvalidateCell(CurrentCell().x(), CurrentCell().y());
}

// --- standard handling -----------------------------------------------------------------------

bool StringGrid::NavigationTarget(int key, Qt::KeyboardModifiers modifiers, QPoint& target) const {
  if (ColCount() == 0 || rowCount_ == 0) return false;
  const bool control = modifiers & Qt::ControlModifier;
  const QPoint c = CurrentCell();
  switch (key) {
    case Qt::Key_Left:
      target = c + QPoint(-1, 0);
      break;
    case Qt::Key_Right:
      target = c + QPoint(1, 0);
      break;
    case Qt::Key_Up:
      target = c + QPoint(0, -1);
      break;
    case Qt::Key_Down:
      target = c + QPoint(0, 1);
      break;
    case Qt::Key_PageUp:
      target = QPoint(c.x(), 0);
      break;
    case Qt::Key_PageDown:
      target = QPoint(c.x(), rowCount_ - 1);
      break;
    case Qt::Key_Home:
      target = control ? QPoint(0, 0) : QPoint(0, c.y());
      break;
    case Qt::Key_End:
      target = control ? QPoint(ColCount() - 1, rowCount_ - 1) : QPoint(ColCount() - 1, c.y());
      break;
    default:
      return false;
  }
  target = ClampToGrid(target);
  return target != c;
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  event->accept();
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  QPointer<StringGrid> self(this);
  // The handler runs before the move is worked out, so changes it makes to the grid or the current
  // cell count for this key.
  if (onKeyDown_) {
    onKeyDown_(key, modifiers);
    if (!self) return;
  }

  QPoint target;
  if (NavigationTarget(key, modifiers, target)) {
    MoveCurrent(target, !(modifiers & Qt::ShiftModifier));
    if (!self) return;
  }

  QString text;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      text = QStringLiteral("\r");
      break;
    case Qt::Key_Backspace:
      text = QStringLiteral("\b");
      break;
    case Qt::Key_Escape:
      text = QStringLiteral("\x1b");
      break;
    case Qt::Key_Delete:
      break;  // types nothing, as on Windows
    default:
      // Alt alone makes a menu key, not a character; Ctrl+Alt is AltGr on Windows.
      if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier)) {
        text = event->text();
      }
      break;
  }
  // A key that moved the cell still gets here. This is the last step because the handler may
  // destroy the grid, and no member is touched afterwards.
  if (!text.isEmpty() && onKeyPress_) onKeyPress_(text);
}

bool StringGrid::PressCell(QPoint cell, bool shift) {
  if (shift) {
    MoveAnchor(cell);
    return true;
  }
  return MoveCurrent(cell, true);
}

void StringGrid::DragTo(const QPoint& pos) {
  if (ColCount() == 0 || rowCount_ == 0) return;
  // Past an edge the anchor stays on the edge cell: the grid does not scroll to follow.
  const int x = std::clamp(pos.x(), 0, std::max(ViewSize().width() - 1, 0));
  MoveAnchor(NearestCell(QPoint(x, pos.y())));
}

void StringGrid::wheelEvent(QWheelEvent* event) {
  event->accept();
  wheelAccumulator_ += event->angleDelta().y();
  QPointer<StringGrid> self(this);
  while (std::abs(wheelAccumulator_) >= kWheelStep) {
    const bool down = wheelAccumulator_ < 0;
    wheelAccumulator_ += down ? kWheelStep : -kWheelStep;
    if (ColCount() == 0 || rowCount_ == 0) continue;
    const QPoint target = ClampToGrid(CurrentCell() + QPoint(0, down ? 1 : -1));
    if (target == CurrentCell()) continue;
    MoveCurrent(target, true);
    if (!self) return;
  }
}

}  // namespace vexil
