// A list of rows of two cells, a key and a value, under a fixed row of column titles, edited in
// place the way a list editor is: the table editor's grid. It paints itself and shows one line
// edit over the cell being edited.
//
// Rows are numbered as the list shows them: row 0 holds the titles, the data rows are 1 to
// DataRowCount(). An empty list shows the titles alone and has no current cell (Row() is 0).
//
// Keys while no cell is being edited:
//   arrows, Page Up and Page Down, Home and End (with Ctrl: the first and the last row) move the
//   current cell, with Shift they stretch the selection; Tab and Shift+Tab go cell by cell and
//   leave the list past its last or before its first cell;
//   Down on the last row adds an empty row below it; Insert adds one before the current row; in
//   an empty list either adds the first row;
//   Ctrl+Delete deletes the current row;
//   F2 edits the current cell from its end; a typed character replaces the cell's text and edits
//   on after it; Backspace edits the cell emptied; in an empty list these add the first row;
//   Enter and Escape are left to the window (its default button; nothing).
// While a cell is edited: Enter keeps the text and ends the edit; Escape gives the cell its old
// text back and ends the edit; Up, Down, Tab and Shift+Tab keep the text and move on (Down on the
// last row adds a row as above); the other keys belong to the line edit. The edit also ends, its
// text kept, when the focus goes to another control or the current cell moves.
// A row added from the keyboard that both cells leave empty goes when the current cell leaves
// its row or the focus leaves the list, and Down or Insert on it adds no second one.
//
// The mouse: a click makes a data cell current, a click on the current cell or a double click
// edits it, a drag or a Shift+click selects a range; dragging the line at a title's right edge
// sizes its column. The wheel scrolls the rows.
//
// Texts are typed through the guard of a text encoding (Windows-1250 unless set): a character the
// encoding could not hold is dropped.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

#include "platform/text_encoding.h"
#include "widgets/grid_base.h"

class QLineEdit;
class QPainter;

namespace vexil {

class TableTextValidator;

struct ValueListRow {
  QString Key;
  QString Value;

  friend bool operator==(const ValueListRow&, const ValueListRow&) = default;
};

class ValueListEditor : public GridBase {
  Q_OBJECT

 public:
  static constexpr int kKeyCol = 0;
  static constexpr int kValueCol = 1;
  static constexpr int kLineWidth = 1;  // between the rows and the columns, not part of a cell

  explicit ValueListEditor(QWidget* parent = nullptr);
  ~ValueListEditor() override;

  // --- look ----------------------------------------------------------------------------------
  QString Title(int col) const;
  void SetTitles(const QString& keyTitle, const QString& valueTitle);
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);  // at least 0
  int DefaultRowHeight() const { return RowHeight(); }
  void SetDefaultRowHeight(int height);  // at least 1
  // The titles' background.
  QColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(const QColor& color);
  // A number the owner keeps with the list, as a form's controls carry one.
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  // What the cells' edits keep of what is typed.
  TextEncoding TextEncodingOfEdits() const;
  void SetTextEncoding(TextEncoding encoding);

  // --- rows ----------------------------------------------------------------------------------
  // Any edit in progress ends (its text kept) before the rows change.
  int DataRowCount() const { return static_cast<int>(rows_.size()); }
  std::vector<ValueListRow> Rows() const;
  void SetRows(const std::vector<ValueListRow>& rows);  // the first row becomes current
  void Clear();
  void AppendRow(const ValueListRow& row);
  // A row before `row` (1 to DataRowCount() + 1), which becomes current.
  void InsertRow(int row, const ValueListRow& text = {});
  void DeleteRow(int row);
  // Data rows and row 0, the titles; anything else throws std::out_of_range.
  QString Cell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);  // data rows only
  QString Key(int row) const { return Cell(kKeyCol, row); }
  QString Value(int row) const { return Cell(kValueCol, row); }

  // --- current cell and selection ------------------------------------------------------------
  int Col() const { return Current().x(); }
  int Row() const { return Current().y(); }
  // A data cell; the selection shrinks to it and the list scrolls to show it.
  void SetCurrentCell(int col, int row);
  // The selected cells, inclusive: from the anchor to the current cell.
  QRect Selection() const;

  // --- editing -------------------------------------------------------------------------------
  bool Editing() const { return editing_; }
  QLineEdit* InplaceEditor() const { return editor_; }
  // Edits the current cell starting from `text`, the caret at its end.
  void EditCell(const QString& text);
  void EditCell();  // from the cell's own text
  void CommitEdit();
  void CancelEdit();
  // A row added from the keyboard that both cells left empty goes, as when the focus leaves the
  // list; for a command that reads the rows while the focus stays here (a mnemonic).
  void DropEmptyAddedRow();

  // --- geometry ------------------------------------------------------------------------------
  // First data row on view, 1 when the list is scrolled to its top.
  int TopRow() const { return FirstScrolledRow(); }
  // Data rows wholly inside the list below the titles.
  int VisibleDataRows() const;
  // A cell's rectangle in the coordinates of viewport(), the lines around it left out; row 0 is
  // the titles, which never scroll. Empty for rows that are not on view.
  QRect CellRect(int col, int row) const;
  // The cell under a point of viewport(): (col, row), row 0 for the titles, (-1, -1) for none.
  using GridBase::CellAt;

  QSize sizeHint() const override;

 protected:
  int TotalRows() const override { return DataRowCount() + 1; }
  void PaintBackground(QPainter& painter, const QRegion& region) override;
  void PaintCell(QPainter& painter, int col, int row, const QRect& rect) override;
  void PaintRowEnd(QPainter& painter, int row, int firstCol, int lastCol) override;
  void PaintOverCells(QPainter& painter, const QRegion& region) override;
  bool PressBesideCells(const QPoint& pos) override;
  bool MoveBesideCells(const QMouseEvent& event) override;
  bool PressCell(QPoint cell, bool shift) override;
  void DragTo(const QPoint& pos) override;
  void DoubleClickCell(QPoint cell) override;
  void LeftReleased() override;

  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ListRow {
    ValueListRow text;
    bool added = false;  // from the keyboard, not yet left with some text in it
  };

  // The current cell and the anchor both there.
  void Collapse(int col, int row) { StoreSelection(QPoint(col, row), QPoint(col, row)); }
  void UpdateScrollBars();
  void ScrollToRow(int row);
  void CheckDataRow(int row, const char* what) const;

  // Moves the current cell, ending an edit and dropping an empty added row it leaves.
  void MoveTo(int col, int row, bool extend);
  // Down past the last row and Insert: false when the row would be a second empty one.
  bool AddRowAtEnd();
  bool InsertRowHere();
  bool IsEmptyAddedRow(int row) const;
  void DropEmptyAddedRow(int row);
  bool HandleNavigation(QKeyEvent& event);
  bool HandleEditorKey(QKeyEvent& event);
  void PlaceEditor();
  void EndEdit(bool keep);
  bool LeavesTheList(const QFocusEvent& event) const;

  int ColumnEdgeAt(const QPoint& pos) const;  // the column whose right line is there, or -1

  std::array<QString, 2> titles_;
  QColor fixedColor_;
  int tag_ = 0;

  std::vector<ListRow> rows_;

  QLineEdit* editor_ = nullptr;
  TableTextValidator* validator_ = nullptr;
  bool editing_ = false;
  QString editOriginal_;

  bool focusedByPress_ = false;
  int sizingCol_ = -1;
  int sizingOffset_ = 0;
};

}  // namespace vexil
