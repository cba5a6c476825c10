// A grid of text cells that paints itself: the address, hex and text columns of the main window,
// whose texts come from a cell source and whose rows a row painter draws.
//
// No fixed rows or columns, no grid lines, one row height for all rows. The grid never scrolls
// vertically (the window has its own scroll bar and shows another page); a horizontal scroll bar
// appears when the columns are wider than the grid. Cell changes only mark the cell for repaint,
// so a page refill costs one paint per event loop turn however many cells it sets.
//
// Selection: an anchor cell and a current cell; the selected cells are the rectangle between
// them. The setters store the cells as given, also outside the grid (only the cells that exist
// are drawn); the grid's own key, mouse and wheel handling keeps the current cell inside and
// clamps it back when it was left outside. Every move of the current cell through that handling
// asks the select-cell handler first, which may refuse it. A mouse press selects one cell; a drag
// or a Shift+click moves the anchor and leaves the current cell where the press put it. The wheel
// moves the current cell a line within the page and never scrolls.
//
// A disabled grid takes no key, mouse or wheel input and no focus, but paints as usual, its
// selection and scroll bar included. The handlers run inside Qt's event handlers: nothing may be
// thrown out of them (wrap the window's handlers in RunGuarded).
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <QHash>
#include <QStaticText>

#include <functional>
#include <utility>
#include <vector>

#include "widgets/grid_base.h"

class QPainter;

namespace vexil {

class StringGrid : public GridBase {
  Q_OBJECT

 public:
  // Replaces the default drawing of a cell. The painter's state is restored afterwards; the
  // grid draws the focus frame over the focused cell when the handler returns.
  using DrawCellHandler =
      std::function<void(int col, int row, const QRect& rect, CellState state, QPainter& painter)>;
  // Called before the current cell moves to (col, row) through the grid's own handling; false
  // keeps the selection as it is.
  using SelectCellHandler = std::function<bool(int col, int row)>;
  // Called for every key going down, before the grid's own handling; it cannot swallow the key.
  using KeyDownHandler = std::function<void(int key, Qt::KeyboardModifiers modifiers)>;
  // Called after the grid's own handling for a key that types text. Enter, Backspace and Escape
  // type "\r", "\b" and "\x1b".
  using KeyPressHandler = std::function<void(const QString& text)>;
  // The text of a cell, for a grid whose texts live elsewhere (the window's page). Called only
  // for cells inside the grid, and while painting only for the cells being repainted.
  using CellSource = std::function<QString(int col, int row)>;
  // Draws the cells firstCol to lastCol of a row, the part of the row being repainted, in one go.
  // rowRect is the union of their CellRects. Their backgrounds are filled already (CellBackground
  // of each cell's state), the pen is the text colour and the font the grid's; the painter's
  // state is restored afterwards and the focus frame drawn over the focused cell.
  using DrawRowHandler = std::function<void(int row, int firstCol, int lastCol,
                                            const QRect& rowRect, QPainter& painter)>;
  // Draws over everything else at the end of each paint, in viewport() coordinates, clipped to the
  // region being repainted.
  using PaintOverlayHandler = std::function<void(QPainter& painter)>;

  explicit StringGrid(QWidget* parent = nullptr);
  ~StringGrid() override;

  // --- size and geometry -----------------------------------------------------------------
  int ColCount() const { return ColumnCount(); }
  int RowCount() const { return rowCount_; }
  // Cells that stay inside the new size keep their texts; new cells are empty.
  void SetColCount(int count);
  void SetRowCount(int count);
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int width);  // all columns, and those added later
  int DefaultRowHeight() const { return RowHeight(); }
  void SetDefaultRowHeight(int height);
  // Rows and columns wholly inside the visible area, at most RowCount() and ColCount(); 0 when
  // not even the first fits.
  int VisibleRowCount() const;
  int VisibleColCount() const;
  // Cell rectangle in the coordinates of viewport(), the painted area (the horizontal scroll
  // position is applied).
  using GridBase::CellRect;
  // The cell under a point of viewport(), or (-1, -1) where there is none.
  QPoint CellAt(const QPoint& pos) const;

  // --- cells ---------------------------------------------------------------------------------
  // Out-of-range cells throw std::out_of_range. Setting a cell always repaints it, also with an
  // unchanged text.
  // While a cell source is set, Cell() gives the source's text and the stored texts stay aside
  // untouched; SetCell, ClearCol and ClearCells then throw std::logic_error, since what they store
  // would never show. An empty function goes back to the stored texts. Either way the whole grid
  // is repainted.
  QString Cell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);
  void ClearCol(int col);  // every row of the column becomes empty
  void ClearCells();
  void SetCellSource(CellSource source);
  bool HasCellSource() const { return static_cast<bool>(cellSource_); }

  // --- selection -----------------------------------------------------------------------------
  QPoint Anchor() const { return AnchorCell(); }
  QPoint CurrentCell() const { return Current(); }
  GridRect Selection() const;
  bool IsSelected(int col, int row) const;
  // Commands set the selection directly: no select-cell handler is asked.
  void SetSelection(QPoint anchor, QPoint current);
  void SetCurrentCell(int col, int row);  // the anchor goes with it

  // --- look ----------------------------------------------------------------------------------
  // The font is the widget's font (setFont). Selected cells use the palette's highlight colours
  // of the active group, also while the grid is disabled or unfocused.
  QColor BackgroundColor() const { return background_; }
  void SetBackgroundColor(const QColor& color);
  QColor TextColor() const { return textColor_; }
  void SetTextColor(const QColor& color);
  // The background the grid gives a cell in that state, for draw-cell handlers.
  QColor CellBackground(CellState state) const;
  // The default text drawing: top-left corner 1 pixel right of and below the cell's corner,
  // clipped to the cell, in the grid's font. Texts seen before are drawn from a cache of their
  // laid-out form, so a page of hex cells costs no text layout.
  void DrawCellText(QPainter& painter, const QRect& rect, const QString& text) const;
  void SetCacheTexts(bool on) { cacheTexts_ = on; }

  // --- repaint ---------------------------------------------------------------------------
  // Repaints everything.
  void Invalidate();
  // Repaint only these rows (clamped to the grid) or this cell: for a refresh from a cell source
  // that knows what changed. A cell outside the grid repaints nothing.
  void InvalidateRows(int firstRow, int lastRow);
  void InvalidateCells(int col, int row);

  // --- events --------------------------------------------------------------------------------
  // Each of the three drawing handlers repaints the whole grid when set. A row painter takes the
  // place of the draw-cell handler and of the default text drawing while it is set.
  void SetOnDrawCell(DrawCellHandler handler);
  void SetOnDrawRow(DrawRowHandler handler);
  void SetOnPaintOverlay(PaintOverlayHandler handler);
  void SetOnSelectCell(SelectCellHandler handler) { onSelectCell_ = std::move(handler); }
  void SetOnKeyDown(KeyDownHandler handler) { onKeyDown_ = std::move(handler); }
  void SetOnKeyPress(KeyPressHandler handler) { onKeyPress_ = std::move(handler); }

  QSize sizeHint() const override;

 protected:
  int TotalRows() const override { return rowCount_; }
  QSize ViewSize() const override;
  void PaintBackground(QPainter& painter, const QRegion& region) override;
  void PaintCell(QPainter& painter, int col, int row, const QRect& rect) override;
  void PaintRowEnd(QPainter& painter, int row, int firstCol, int lastCol) override;
  void PaintOverCells(QPainter& painter, const QRegion& region) override;
  bool PressCell(QPoint cell, bool shift) override;
  void DragTo(const QPoint& pos) override;

  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  std::size_t Index(int col, int row) const;
  void CheckCell(int col, int row, const char* what) const;
  void CheckStored(const char* what) const;  // no cell source set

  void InvalidateRegion(const QRegion& region);
  void InvalidateCell(int col, int row);
  void UpdateScrollBar();

  // Standard handling.
  bool MoveCurrent(QPoint cell, bool moveAnchor);  // asks the select-cell handler
  void MoveAnchor(QPoint cell);
  void ChangeSelection(QPoint anchor, QPoint current);
  QPoint ClampToGrid(QPoint cell) const;
  bool NavigationTarget(int key, Qt::KeyboardModifiers modifiers, QPoint& target) const;

  CellState StateOf(int col, int row) const;
  void PaintFocusFrame(QPainter& painter, const QRect& rect) const;

  int rowCount_ = 0;
  int defaultColWidth_ = 64;
  std::vector<QString> cells_;  // row by row

  int wheelAccumulator_ = 0;

  QColor background_;
  QColor textColor_;

  // Laid-out texts by their text; dropped when the font changes or the cache grows too big.
  mutable QHash<QString, QStaticText> staticTexts_;
  bool cacheTexts_ = false;

  CellSource cellSource_;
  DrawCellHandler onDrawCell_;
  DrawRowHandler onDrawRow_;
  PaintOverlayHandler onPaintOverlay_;
  SelectCellHandler onSelectCell_;
  KeyDownHandler onKeyDown_;
  KeyPressHandler onKeyPress_;
};

}  // namespace vexil
