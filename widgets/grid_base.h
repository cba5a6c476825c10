// What the self-painted grids have in common: columns of their own widths side by side, rows of
// one height, a line of fixed width after every row and column (0 for none), fixed rows at the top
// that never scroll and the rest shown from a first scrolled row on; horizontal scrolling by
// pixels; the selection between an anchor cell and a current cell; the paint loop over the cells
// being repainted; and the mouse's press, drag and release.
//
// A grid built on it gives its row count, paints its cells and says what a press, a drag and a
// double click on a cell do; the small virtual hooks below are the places where the grids differ.
// Its geometry is protected: each grid shows it with its own contract.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class QPainter;
class QRegion;

namespace vexil {

struct CellState {
  bool selected = false;  // inside the selection rectangle
  bool focused = false;   // the current cell while the grid has the keyboard focus
};

// A rectangle of cells, inclusive on all sides.
struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  friend bool operator==(const GridRect&, const GridRect&) = default;
};

class GridBase : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit GridBase(QWidget* parent = nullptr);
  ~GridBase() override;

 protected:
  // --- geometry --------------------------------------------------------------------------------
  // All rows, the fixed ones included.
  virtual int TotalRows() const = 0;
  // The size the cells are shown in; viewport()'s unless the grid knows better (a hidden grid
  // has not laid out its viewport yet).
  virtual QSize ViewSize() const;

  int ColumnCount() const { return static_cast<int>(colWidths_.size()); }
  // Columns kept keep their widths, new ones get `width`.
  void SetColumnCount(int count, int width);
  // Unchecked: col must be a column.
  int ColumnWidth(int col) const { return colWidths_[static_cast<std::size_t>(col)]; }
  // False when the width was that already. Widths below 0 become 0.
  bool SetColumnWidth(int col, int width);
  void SetAllColumnWidths(int width);
  // Where a column starts, in the cells' own coordinates (no scrolling).
  int ColumnLeft(int col) const { return colLefts_[static_cast<std::size_t>(col)]; }
  // All columns with their lines.
  int ContentWidth() const { return colLefts_.back(); }

  int RowHeight() const { return rowHeight_; }
  void SetRowHeight(int height) { rowHeight_ = height; }
  int GridLineWidth() const { return lineWidth_; }
  void SetGridLineWidth(int width);  // after every row and column
  int RowPitch() const { return rowHeight_ + lineWidth_; }
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int count) { fixedRows_ = count; }
  // The first row shown under the fixed ones.
  int FirstScrolledRow() const { return firstScrolledRow_; }
  void SetFirstScrolledRow(int row) { firstScrolledRow_ = row; }
  // Scrolled rows wholly inside the view below the fixed rows, their line left out.
  int WholeScrolledRowsInView() const;

  int ScrollX() const;
  // The horizontal scroll bar's range and page after a change of the widths or the view.
  void UpdateHorizontalBar();

  // A cell's rectangle in viewport() coordinates, its lines left out; empty for a cell that does
  // not exist or a scrolled row above the first shown.
  QRect CellRect(int col, int row) const;
  // The cell under a point of viewport(), or (-1, -1) for a line or where no cell is.
  QPoint CellAt(const QPoint& pos) const;
  // The cell under a point or, past an edge, the edge cell: the cells' edges, not the view's.
  // Rows are counted from the first scrolled row, so a point over the fixed rows gives a row above
  // it; the row is clamped to the scrolled rows.
  QPoint NearestCell(const QPoint& pos) const;

  // --- selection -------------------------------------------------------------------------------
  QPoint AnchorCell() const { return anchor_; }
  QPoint Current() const { return current_; }
  // Stores the cells as given; what to repaint is the grid's business.
  void StoreSelection(QPoint anchor, QPoint current) {
    anchor_ = anchor;
    current_ = current;
  }
  GridRect SelectedCells() const;
  bool InSelection(int col, int row) const;
  // The pixels of the selected cells that exist, as one rectangle.
  QRect SelectionPixels(const GridRect& rect) const;

  // --- painting --------------------------------------------------------------------------------
  // The loop: PaintBackground, then row by row (the fixed rows first), left to right, PaintCell
  // for each cell inside the region and PaintRowEnd for each row the region touches; then
  // PaintOverCells. The painter has the grid's font and is clipped to the region.
  void paintEvent(QPaintEvent* event) override;
  virtual void PaintBackground(QPainter& painter, const QRegion& region);
  virtual void PaintCell(QPainter& painter, int col, int row, const QRect& rect) = 0;
  // firstCol and lastCol are the first and last cells PaintCell was given in the row, -1 when
  // none was (only its line is repainted).
  virtual void PaintRowEnd(QPainter& painter, int row, int firstCol, int lastCol);
  virtual void PaintOverCells(QPainter& painter, const QRegion& region);

  // --- mouse -----------------------------------------------------------------------------------
  // A left press takes PressBesideCells first (column sizing); else a press on a cell goes to
  // PressCell, which says whether a drag follows. While it does, moves with the left button
  // held go to DragTo. Each move goes to MoveBesideCells first.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  virtual bool PressBesideCells(const QPoint& pos);
  virtual bool MoveBesideCells(const QMouseEvent& event);
  virtual bool PressCell(QPoint cell, bool shift) = 0;
  virtual void DragTo(const QPoint& pos) = 0;
  virtual void DoubleClickCell(QPoint cell);
  virtual void LeftReleased();
  bool Dragging() const { return dragging_; }

 private:
  void UpdateColumnLefts();
  void PaintRow(QPainter& painter, const QRegion& region, const QRect& bounds, int row,
                int firstCol);

  std::vector<int> colWidths_;
  std::vector<int> colLefts_{0};  // colLefts_[c]: the widths and lines before column c
  int lineWidth_ = 0;
  int rowHeight_ = 18;
  int fixedRows_ = 0;
  int firstScrolledRow_ = 0;

  QPoint anchor_{0, 0};
  QPoint current_{0, 0};
  bool dragging_ = false;
};

}  // namespace vexil
