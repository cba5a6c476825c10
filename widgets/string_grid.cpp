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

bool Contains(int count, int value) {
  return value >= 0 && value < count;
}

std::string CellText(int col, int row) {
  return "(" + std::to_string(col) + ", " + std::to_string(row) + ")";
}

}  // namespace

StringGrid::StringGrid(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // paintEvent covers every pixel of its region itself.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  background_ = palette().color(QPalette::Active, QPalette::Base);
  textColor_ = palette().color(QPalette::Active, QPalette::Text);
  horizontalScrollBar()->setSingleStep(16);
}

StringGrid::~StringGrid() = default;

// --- size and geometry -----------------------------------------------------------------------

void StringGrid::SetColCount(int count) {
  if (count < 0) throw std::invalid_argument("StringGrid: negative column count");
  if (count == colCount_) return;
  std::vector<QString> cells(static_cast<std::size_t>(count) * rowCount_);
  const int keep = std::min(count, colCount_);
  for (int row = 0; row < rowCount_; ++row) {
    for (int col = 0; col < keep; ++col) {
      cells[static_cast<std::size_t>(row) * count + col] = std::move(cells_[Index(col, row)]);
    }
  }
  cells_ = std::move(cells);
  colCount_ = count;
  colWidths_.resize(count, defaultColWidth_);
  UpdateColumnLefts();
  UpdateScrollBar();
  Invalidate();
}

void StringGrid::SetRowCount(int count) {
  if (count < 0) throw std::invalid_argument("StringGrid: negative row count");
  if (count == rowCount_) return;
  // Row by row storage: rows are appended or cut at the end.
  cells_.resize(static_cast<std::size_t>(colCount_) * count);
  rowCount_ = count;
  Invalidate();
}

int StringGrid::ColWidth(int col) const {
  if (!Contains(colCount_, col))
    throw std::out_of_range("StringGrid: no column " + std::to_string(col));
  return colWidths_[col];
}

void StringGrid::SetColWidth(int col, int width) {
  if (!Contains(colCount_, col))
    throw std::out_of_range("StringGrid: no column " + std::to_string(col));
  width = std::max(width, 0);
  if (colWidths_[col] == width) return;
  colWidths_[col] = width;
  UpdateColumnLefts();
  UpdateScrollBar();
  Invalidate();
}

void StringGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = std::max(width, 0);
  std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
  UpdateColumnLefts();
  UpdateScrollBar();
  Invalidate();
}

void StringGrid::SetDefaultRowHeight(int height) {
  if (height < 1) throw std::invalid_argument("StringGrid: row height below 1");
  if (height == rowHeight_) return;
  rowHeight_ = height;
  Invalidate();
}

QSize StringGrid::ViewportSize() const {
  // From the grid's own size, not viewport(): a hidden widget lays out its children only when
  // shown, and the window asks for its rows before that.
  QSize size = contentsRect().size();
  const Qt::ScrollBarPolicy policy = horizontalScrollBarPolicy();
  if (policy == Qt::ScrollBarAlwaysOn ||
      (policy == Qt::ScrollBarAsNeeded && TotalWidth() > size.width())) {
    size.rheight() -= horizontalScrollBar()->sizeHint().height();
  }
  return size.expandedTo(QSize(0, 0));
}

int StringGrid::VisibleRowCount() const {
  return std::min(rowCount_, ViewportSize().height() / rowHeight_);
}

int StringGrid::VisibleColCount() const {
  const int width = ViewportSize().width();
  int count = 0;
  for (int col = 0; col < colCount_; ++col) {
    const int left = colLefts_[col] - ScrollX();
    if (left >= 0 && left + colWidths_[col] <= width) ++count;
  }
  return count;
}

QRect StringGrid::CellRect(int col, int row) const {
  if (!Contains(colCount_, col) || !Contains(rowCount_, row)) return {};
  return QRect(colLefts_[col] - ScrollX(), row * rowHeight_, colWidths_[col], rowHeight_);
}

QPoint StringGrid::CellAt(const QPoint& pos) const {
  const QPoint none(-1, -1);
  if (pos.y() < 0 || pos.x() < 0 || pos.x() >= ViewportSize().width()) return none;
  const int row = pos.y() / rowHeight_;
  if (row >= rowCount_) return none;
  const int x = pos.x() + ScrollX();
  // First column whose right edge lies beyond x.
  const auto it = std::upper_bound(colLefts_.begin() + 1, colLefts_.end(), x);
  if (it == colLefts_.end()) return none;
  return QPoint(static_cast<int>(it - colLefts_.begin()) - 1, row);
}

QPoint StringGrid::NearestCell(const QPoint& pos) const {
  const int row = std::clamp(pos.y() / rowHeight_, 0, std::max(rowCount_ - 1, 0));
  const int x = std::clamp(pos.x(), 0, std::max(ViewportSize().width() - 1, 0)) + ScrollX();
  const auto it = std::upper_bound(colLefts_.begin() + 1, colLefts_.end(), x);
  const int col =
      it == colLefts_.end() ? colCount_ - 1 : static_cast<int>(it - colLefts_.begin()) - 1;
  return QPoint(std::max(col, 0), row);
}

int StringGrid::ScrollX() const {
  return horizontalScrollBar()->value();
}

void StringGrid::UpdateColumnLefts() {
  colLefts_.assign(1, 0);
  colLefts_.reserve(colWidths_.size() + 1);
  for (const int width : colWidths_) colLefts_.push_back(colLefts_.back() + width);
}

void StringGrid::UpdateScrollBar() {
  QScrollBar* bar = horizontalScrollBar();
  const int width = ViewportSize().width();
  bar->setRange(0, std::max(0, TotalWidth() - width));
  bar->setPageStep(std::max(width, 1));
}

QSize StringGrid::sizeHint() const {
  const int frame = 2 * frameWidth();
  return QSize(std::min(TotalWidth(), 800) + frame, std::min(rowCount_ * rowHeight_, 600) + frame);
}

// --- cells -----------------------------------------------------------------------------------

std::size_t StringGrid::Index(int col, int row) const {
  return static_cast<std::size_t>(row) * colCount_ + col;
}

void StringGrid::CheckCell(int col, int row, const char* what) const {
  if (Contains(colCount_, col) && Contains(rowCount_, row)) return;
  throw std::out_of_range(std::string("StringGrid::") + what + ": cell " + CellText(col, row) +
                          " outside " + std::to_string(colCount_) + " x " +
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
  if (!Contains(colCount_, col))
    throw std::out_of_range("StringGrid: no column " + std::to_string(col));
  CheckStored("ClearCol");
  for (int row = 0; row < rowCount_; ++row) cells_[Index(col, row)].clear();
  if (rowCount_ > 0) {
    const QRect top = CellRect(col, 0);
    InvalidateRegion(QRect(top.left(), 0, top.width(), rowCount_ * rowHeight_));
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
  return {std::min(anchor_.x(), current_.x()), std::min(anchor_.y(), current_.y()),
          std::max(anchor_.x(), current_.x()), std::max(anchor_.y(), current_.y())};
}

bool StringGrid::IsSelected(int col, int row) const {
  const GridRect s = Selection();
  return col >= s.left && col <= s.right && row >= s.top && row <= s.bottom;
}

void StringGrid::SetSelection(QPoint anchor, QPoint current) {
  ChangeSelection(anchor, current);
}

void StringGrid::SetCurrentCell(int col, int row) {
  ChangeSelection(QPoint(col, row), QPoint(col, row));
}

QRect StringGrid::SelectionPixels(const GridRect& rect) const {
  const int left = std::max(rect.left, 0);
  const int top = std::max(rect.top, 0);
  const int right = std::min(rect.right, colCount_ - 1);
  const int bottom = std::min(rect.bottom, rowCount_ - 1);
  if (left > right || top > bottom) return {};
  return CellRect(left, top).united(CellRect(right, bottom));
}

void StringGrid::ChangeSelection(QPoint anchor, QPoint current) {
  if (anchor == anchor_ && current == current_) return;
  const GridRect before = Selection();
  const QPoint oldCurrent = current_;
  anchor_ = anchor;
  current_ = current;
  // Only the cells whose look changes: the difference of the two rectangles, and the current
  // cells while the focus frame is shown.
  QRegion dirty = QRegion(SelectionPixels(before)).xored(QRegion(SelectionPixels(Selection())));
  if (hasFocus()) {
    dirty += CellRect(oldCurrent.x(), oldCurrent.y());
    dirty += CellRect(current_.x(), current_.y());
  }
  if (!dirty.isEmpty()) InvalidateRegion(dirty);
}

QPoint StringGrid::ClampToGrid(QPoint cell) const {
  return QPoint(std::clamp(cell.x(), 0, colCount_ - 1), std::clamp(cell.y(), 0, rowCount_ - 1));
}

bool StringGrid::MoveCurrent(QPoint cell, bool moveAnchor) {
  if (onSelectCell_) {
    QPointer<StringGrid> self(this);
    const bool allowed = onSelectCell_(cell.x(), cell.y());
    if (!self || !allowed) return false;
  }
  ChangeSelection(moveAnchor ? cell : anchor_, cell);
  return true;
}

void StringGrid::MoveAnchor(QPoint cell) {
  ChangeSelection(cell, current_);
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

// --- mark surface and repaint bookkeeping ----------------------------------------------------

void StringGrid::DrawMarkRect(const QRect& rect, const QColor& color) {
  if (!rect.isValid()) return;
  std::erase_if(marks_, [&](const Mark& mark) { return mark.rect == rect; });
  marks_.push_back({rect, color});
  marksBounds_ = marksBounds_.united(rect);
  viewport()->update(rect);
}

void StringGrid::DropMarks() {
  if (marks_.empty()) return;
  viewport()->update(marksBounds_);
  marks_.clear();
  marksBounds_ = QRect();
}

void StringGrid::Invalidate() {
  DropMarks();
  viewport()->update();
}

void StringGrid::InvalidateRegion(const QRegion& region) {
  DropMarks();
  viewport()->update(region);
}

void StringGrid::InvalidateCell(int col, int row) {
  DropMarks();
  viewport()->update(CellRect(col, row));
}

void StringGrid::InvalidateRows(int firstRow, int lastRow) {
  DropMarks();
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, rowCount_ - 1);
  if (firstRow > lastRow) return;
  viewport()->update(
      QRect(-ScrollX(), firstRow * rowHeight_, TotalWidth(), (lastRow - firstRow + 1) * rowHeight_));
}

void StringGrid::InvalidateCells(int col, int row) {
  InvalidateCell(col, row);
}

// --- painting --------------------------------------------------------------------------------

void StringGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QRegion& region = event->region();
  const QRect bounds = event->rect();

  const QRect cellsArea(-ScrollX(), 0, TotalWidth(), rowCount_ * rowHeight_);
  if (cellsArea.intersects(bounds) && colCount_ > 0) {
    const int firstRow = std::max(bounds.top() / rowHeight_, 0);
    const int lastRow = std::min(bounds.bottom() / rowHeight_, rowCount_ - 1);
    const QPoint firstCell = NearestCell(QPoint(std::max(bounds.left(), 0), 0));
    // Row by row, left to right: draw-cell handlers may count on that order.
    for (int row = firstRow; row <= lastRow; ++row) {
      int first = -1;
      int last = -1;
      for (int col = firstCell.x(); col < colCount_; ++col) {
        const QRect rect = CellRect(col, row);
        if (rect.left() > bounds.right()) break;
        if (rect.isEmpty() || !region.intersects(rect)) continue;
        if (onDrawRow_) {
          painter.fillRect(rect, CellBackground(StateOf(col, row)));
          if (first < 0) first = col;
          last = col;
        } else {
          PaintCell(painter, col, row, rect);
        }
      }
      if (first < 0) continue;
      const QRect rowRect = CellRect(first, row).united(CellRect(last, row));
      painter.save();
      painter.setPen(textColor_);
      onDrawRow_(row, first, last, rowRect, painter);
      painter.restore();
      if (hasFocus() && current_.y() == row && current_.x() >= first && current_.x() <= last) {
        PaintFocusFrame(painter, CellRect(current_.x(), row));
      }
    }
  }
  for (const QRect& rest : region.subtracted(QRegion(cellsArea))) {
    painter.fillRect(rest, background_);
  }
  for (const Mark& mark : marks_) {
    const QRect& r = mark.rect;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), mark.color);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), mark.color);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), mark.color);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), mark.color);
  }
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
  state.focused = hasFocus() && current_ == QPoint(col, row);
  return state;
}

void StringGrid::PaintCell(QPainter& painter, int col, int row, const QRect& rect) {
  const CellState state = StateOf(col, row);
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
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
  Invalidate();
}

void StringGrid::scrollContentsBy(int, int) {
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
  QAbstractScrollArea::changeEvent(event);
}

void StringGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  InvalidateCell(current_.x(), current_.y());
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  InvalidateCell(current_.x(), current_.y());
}

// --- standard handling -----------------------------------------------------------------------

bool StringGrid::NavigationTarget(int key, Qt::KeyboardModifiers modifiers, QPoint& target) const {
  if (colCount_ == 0 || rowCount_ == 0) return false;
  const bool control = modifiers & Qt::ControlModifier;
  const QPoint c = current_;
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
      target = control ? QPoint(colCount_ - 1, rowCount_ - 1) : QPoint(colCount_ - 1, c.y());
      break;
    default:
      return false;
  }
  target = ClampToGrid(target);
  return target != current_;
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  event->accept();
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  QPointer<StringGrid> self(this);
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
  if (!text.isEmpty() && onKeyPress_) onKeyPress_(text);
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() != Qt::LeftButton) return;
  const QPoint cell = CellAt(event->position().toPoint());
  if (cell.x() < 0) return;
  if (event->modifiers() & Qt::ShiftModifier) {
    MoveAnchor(cell);
    dragging_ = true;
  } else {
    QPointer<StringGrid> self(this);
    const bool moved = MoveCurrent(cell, true);
    if (self) dragging_ = moved;
  }
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
  if (colCount_ == 0 || rowCount_ == 0) return;
  // Past an edge the anchor stays on the edge cell: the grid does not scroll to follow.
  MoveAnchor(NearestCell(event->position().toPoint()));
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click of the pair has selected the cell already.
  event->accept();
}

void StringGrid::wheelEvent(QWheelEvent* event) {
  event->accept();
  wheelAccumulator_ += event->angleDelta().y();
  QPointer<StringGrid> self(this);
  while (std::abs(wheelAccumulator_) >= kWheelStep) {
    const bool down = wheelAccumulator_ < 0;
    wheelAccumulator_ += down ? kWheelStep : -kWheelStep;
    if (colCount_ == 0 || rowCount_ == 0) continue;
    const QPoint target = ClampToGrid(current_ + QPoint(0, down ? 1 : -1));
    if (target == current_) continue;
    MoveCurrent(target, true);
    if (!self) return;
  }
}

}  // namespace vexil
