#include "widgets/value_list_editor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "widgets/table_text.h"

namespace vexil {
namespace {

constexpr int kSizingZone = 3;  // pixels either side of a column's right line that grab it
constexpr int kTextLeft = 2;    // the text's distance from the cell's left edge

// Guards the two-element arrays of titles and widths, which are indexed by column without a check
// of their own.
void CheckCol(int col) {
  if (col != ValueListEditor::kKeyCol && col != ValueListEditor::kValueCol)
    throw std::out_of_range("ValueListEditor: no column " + std::to_string(col));
}

}  // namespace

ValueListEditor::ValueListEditor(QWidget* parent) : GridBase(parent) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SetGridLineWidth(kLineWidth);
  SetColumnCount(2, 64);
  SetFixedRows(1);  // the titles
  SetFirstScrolledRow(1);
  viewport()->setMouseTracking(true);  // the sizing cursor over a title's edge
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(8);
  fixedColor_ = palette().color(QPalette::Button);

  editor_ = new QLineEdit(viewport());
  editor_->setObjectName(QStringLiteral("InplaceEditor"));
  editor_->setFrame(false);
  validator_ = new TableTextValidator(TextEncoding::Cp1250, editor_);
  editor_->setValidator(validator_);
  editor_->hide();
  editor_->installEventFilter(this);
}

ValueListEditor::~ValueListEditor() = default;

// --- look ------------------------------------------------------------------------------------

TextEncoding ValueListEditor::TextEncodingOfEdits() const {
  return validator_->Encoding();
}

void ValueListEditor::SetTextEncoding(TextEncoding encoding) {
  validator_->SetEncoding(encoding);
}

QString ValueListEditor::Title(int col) const {
  CheckCol(col);
  return titles_[static_cast<std::size_t>(col)];
}

void ValueListEditor::SetTitles(const QString& keyTitle, const QString& valueTitle) {
  titles_ = {keyTitle, valueTitle};
  viewport()->update();
}

int ValueListEditor::ColWidth(int col) const {
  CheckCol(col);
  return ColumnWidth(col);
}

void ValueListEditor::SetColWidth(int col, int width) {
  CheckCol(col);
  SetColumnWidth(col, width);
  UpdateScrollBars();
  PlaceEditor();
  viewport()->update();
}

void ValueListEditor::SetDefaultRowHeight(int height) {
  if (height < 1) throw std::invalid_argument("ValueListEditor: row height below 1");
  SetRowHeight(height);
  UpdateScrollBars();
  ScrollToRow(Row());
  PlaceEditor();
  viewport()->update();
}

void ValueListEditor::SetFixedColor(const QColor& color) {
  fixedColor_ = color;
  viewport()->update();
}

// --- rows ------------------------------------------------------------------------------------

std::vector<ValueListRow> ValueListEditor::Rows() const {
  std::vector<ValueListRow> rows;
  rows.reserve(rows_.size());
  for (const ListRow& row : rows_) rows.push_back(row.text);
  return rows;
}

void ValueListEditor::SetRows(const std::vector<ValueListRow>& rows) {
  EndEdit(true);
  rows_.clear();
  rows_.reserve(rows.size());
  for (const ValueListRow& row : rows) rows_.push_back({row, false});
  Collapse(kKeyCol, rows_.empty() ? 0 : 1);
  SetFirstScrolledRow(1);
  UpdateScrollBars();
  verticalScrollBar()->setValue(0);
  viewport()->update();
}

void ValueListEditor::Clear() {
  SetRows({});
}

void ValueListEditor::AppendRow(const ValueListRow& row) {
  EndEdit(true);
  rows_.push_back({row, false});
  if (Row() == 0) Collapse(Col(), 1);
  UpdateScrollBars();
  viewport()->update();
}

void ValueListEditor::InsertRow(int row, const ValueListRow& text) {
  if (row < 1 || row > DataRowCount() + 1)
    throw std::out_of_range("ValueListEditor: no place for a row " + std::to_string(row));
  EndEdit(true);
  rows_.insert(rows_.begin() + (row - 1), ListRow{text, false});
  Collapse(Col(), row);
  UpdateScrollBars();
  ScrollToRow(Row());
  viewport()->update();
}

void ValueListEditor::DeleteRow(int row) {
  CheckDataRow(row, "DeleteRow");
  EndEdit(true);
  rows_.erase(rows_.begin() + (row - 1));
  int current = std::min(Row(), DataRowCount());
  if (current == 0 && !rows_.empty()) current = 1;
  Collapse(Col(), current);
  UpdateScrollBars();
  ScrollToRow(Row());
  viewport()->update();
}

// Row 0 answers with the column's title, which lets painting treat titles and data alike.
QString ValueListEditor::Cell(int col, int row) const {
  CheckCol(col);
  if (row == 0) return titles_[static_cast<std::size_t>(col)];
  CheckDataRow(row, "Cell");
  const ValueListRow& text = rows_[static_cast<std::size_t>(row - 1)].text;
  return col == kKeyCol ? text.Key : text.Value;
}

// Data rows only; titles change through SetTitles. An open editor is not touched, so its text
// overwrites this one if the edit is kept. For a cell scrolled out of view the rectangle is empty
// and nothing is repainted.
void ValueListEditor::SetCell(int col, int row, const QString& text) {
  CheckCol(col);
  CheckDataRow(row, "SetCell");
  ValueListRow& cells = rows_[static_cast<std::size_t>(row - 1)].text;
  (col == kKeyCol ? cells.Key : cells.Value) = text;
  viewport()->update(CellRect(col, row));
}

void ValueListEditor::CheckDataRow(int row, const char* what) const {
  if (row >= 1 && row <= DataRowCount()) return;
  throw std::out_of_range(std::string("ValueListEditor::") + what + ": no row " +
                          std::to_string(row) + " of " + std::to_string(DataRowCount()));
}

// A row number out of range gives false, so callers can pass row_ while it is 0.
bool ValueListEditor::IsEmptyAddedRow(int row) const {
  if (row < 1 || row > DataRowCount()) return false;
  const ListRow& r = rows_[static_cast<std::size_t>(row - 1)];
  return r.added && r.text.Key.isEmpty() && r.text.Value.isEmpty();
}

void ValueListEditor::DropEmptyAddedRow(int row) {
  if (row < 1 || row > DataRowCount()) return;
  if (IsEmptyAddedRow(row)) {
    rows_.erase(rows_.begin() + (row - 1));
    int current = Row();
    QPoint anchor = AnchorCell();
    if (current > row) --current;
    if (anchor.y() > row) anchor.ry() -= 1;
    current = std::min(current, DataRowCount());
    anchor.setY(std::min(anchor.y(), DataRowCount()));
    StoreSelection(anchor, QPoint(Col(), current));
    UpdateScrollBars();
    viewport()->update();
    return;
  }
  // Left with some text in it: an ordinary row from now on.
  rows_[static_cast<std::size_t>(row - 1)].added = false;
}

// --- current cell and selection --------------------------------------------------------------

void ValueListEditor::SetCurrentCell(int col, int row) {
  CheckCol(col);
  CheckDataRow(row, "SetCurrentCell");
  // Leaving an empty added row can renumber the target: going from such a row 3 to row 5 ends on
  // row 4, which holds the same text.
  MoveTo(col, row, false);
}

QRect ValueListEditor::Selection() const {
  const GridRect s = SelectedCells();
  return QRect(QPoint(s.left, s.top), QPoint(s.right, s.bottom));
}

void ValueListEditor::MoveTo(int col, int row, bool extend) {
  EndEdit(true);
  col = std::clamp(col, 0, 1);
  if (rows_.empty()) return;
  row = std::clamp(row, 1, DataRowCount());
  const int left = Row();
  if (row != left) {
    // The row left may go away, which moves the rows below it up by one.
    const int before = DataRowCount();
    DropEmptyAddedRow(left);
    if (DataRowCount() < before && row > left) --row;
    if (rows_.empty()) {
      StoreSelection(QPoint(col, 0), QPoint(Col(), 0));
      viewport()->update();
      return;
    }
    row = std::clamp(row, 1, DataRowCount());
  }
  StoreSelection(extend ? AnchorCell() : QPoint(col, row), QPoint(col, row));
  ScrollToRow(row);
  viewport()->update();
}

bool ValueListEditor::AddRowAtEnd() {
  if (IsEmptyAddedRow(DataRowCount())) return false;
  EndEdit(true);
  if (Row() >= 1) DropEmptyAddedRow(Row());
  rows_.push_back({{}, true});
  Collapse(kKeyCol, DataRowCount());
  UpdateScrollBars();
  ScrollToRow(Row());
  viewport()->update();
  return true;
}

bool ValueListEditor::InsertRowHere() {
  if (rows_.empty()) return AddRowAtEnd();
  if (IsEmptyAddedRow(Row())) return false;
  EndEdit(true);
  DropEmptyAddedRow(Row());  // not empty, so it stays: it only stops being new
  rows_.insert(rows_.begin() + (Row() - 1), ListRow{{}, true});
  Collapse(kKeyCol, Row());
  UpdateScrollBars();
  ScrollToRow(Row());
  viewport()->update();
  return true;
}

// --- editing ---------------------------------------------------------------------------------

void ValueListEditor::EditCell(const QString& text) {
  if (Row() < 1) return;
  if (editing_) EndEdit(true);
  editOriginal_ = Cell(Col(), Row());
  editing_ = true;
  ScrollToRow(Row());
  editor_->setFont(font());
  editor_->setText(text);
  editor_->setCursorPosition(static_cast<int>(editor_->text().size()));
  PlaceEditor();
  editor_->show();
  if (hasFocus() || isActiveWindow()) editor_->setFocus(Qt::OtherFocusReason);
  viewport()->update();
}

void ValueListEditor::EditCell() {
  if (Row() < 1) return;
  EditCell(Cell(Col(), Row()));
}

void ValueListEditor::CommitEdit() {
  EndEdit(true);
}

void ValueListEditor::CancelEdit() {
  EndEdit(false);
}

void ValueListEditor::DropEmptyAddedRow() {
  // Leaving a row drops it, so only the current row can be an empty added one.
  if (IsEmptyAddedRow(Row())) DropEmptyAddedRow(Row());
}

void ValueListEditor::EndEdit(bool keep) {
  if (!editing_) return;
  editing_ = false;
  const bool hadFocus = editor_->hasFocus();
  if (Row() >= 1 && Row() <= DataRowCount())
    SetCell(Col(), Row(), keep ? editor_->text() : editOriginal_);
  // The focus comes back first: hiding the focused editor would hand it to the next control
  // through focusNextPrevChild, which here means Tab to the next cell.
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  editor_->hide();
  viewport()->update();
}

void ValueListEditor::PlaceEditor() {
  if (!editing_) return;
  const QRect rect = CellRect(Col(), Row());
  if (rect.isEmpty()) {
    editor_->setGeometry(QRect(-1000, -1000, 1, 1));  // scrolled off: out of sight until back
    return;
  }
  editor_->setGeometry(rect);
}

// True means the key is used up and the editor never sees it. Left, Right, Home and End are not
// taken, so they move the cursor within the text. The keypad flag is masked out so that keypad
// arrows count as plain ones.
bool ValueListEditor::HandleEditorKey(QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EndEdit(true);
      return true;
    case Qt::Key_Escape:
      EndEdit(false);
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) return false;
      // The text is stored before navigating: Down from a new last row with text just typed must
      // find that row filled, or AddRowAtEnd would refuse another.
      EndEdit(true);
      return HandleNavigation(event);
    default:
      return false;
  }
}

// --- keys ------------------------------------------------------------------------------------

bool ValueListEditor::HandleNavigation(QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool control = modifiers & Qt::ControlModifier;
  const int last = DataRowCount();
  switch (event.key()) {
    case Qt::Key_Left:
      MoveTo(Col() - 1, Row(), shift);
      return true;
    case Qt::Key_Right:
      MoveTo(Col() + 1, Row(), shift);
      return true;
    case Qt::Key_Up:
      MoveTo(Col(), Row() - 1, shift);
      return true;
    case Qt::Key_Down:
      if (Row() == last && !shift && !control) {
        AddRowAtEnd();
        return true;
      }
      MoveTo(Col(), Row() + 1, shift);
      return true;
    case Qt::Key_PageUp:
      MoveTo(Col(), Row() - std::max(VisibleDataRows(), 1), shift);
      return true;
    case Qt::Key_PageDown:
      MoveTo(Col(), Row() + std::max(VisibleDataRows(), 1), shift);
      return true;
    case Qt::Key_Home:
      MoveTo(kKeyCol, control ? 1 : Row(), shift);
      return true;
    case Qt::Key_End:
      MoveTo(kValueCol, control ? last : Row(), shift);
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const bool back = event.key() == Qt::Key_Backtab || shift;
      const int index = (Row() - 1) * 2 + Col() + (back ? -1 : 1);
      if (rows_.empty() || index < 0 || index >= last * 2) {
        // Past the last cell or before the first: on to the window's next control.
        DropEmptyAddedRow(Row());
        QWidget::focusNextPrevChild(!back);
        return true;
      }
      MoveTo(index % 2, index / 2 + 1, false);
      return true;
    }
    default:
      return false;
  }
}

void ValueListEditor::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  QPointer<ValueListEditor> self(this);
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->ignore();  // the window's
      return;
    case Qt::Key_Insert:
      if (modifiers == Qt::NoModifier) {
        InsertRowHere();
        event->accept();
        return;
      }
      break;
    case Qt::Key_Delete:
      if (modifiers == Qt::ControlModifier) {
        if (Row() >= 1) DeleteRow(Row());
        event->accept();
        return;
      }
      break;
    case Qt::Key_F2:
      if (modifiers == Qt::NoModifier) {
        if (rows_.empty()) AddRowAtEnd();
        EditCell();
        event->accept();
        return;
      }
      break;
    case Qt::Key_Backspace:
      if (rows_.empty()) AddRowAtEnd();
      EditCell(QString());
      event->accept();
      return;
    default:
      break;
  }
  if (HandleNavigation(*event)) {
    event->accept();
    return;
  }
  const QString text = event->text();
  // A character the guard would drop starts nothing: it must not empty the cell. Ctrl or Alt
  // alone make commands, both together are AltGr on Windows.
  const bool control = modifiers & Qt::ControlModifier;
  const bool alt = modifiers & Qt::AltModifier;
  const bool typed = !text.isEmpty() && text.front().isPrint() &&
                     EncodingHolds(text, 0, validator_->Encoding()) && control == alt &&
                     !(modifiers & Qt::MetaModifier);
  if (typed) {
    if (rows_.empty()) AddRowAtEnd();
    EditCell(QString());
    if (!self) return;
    // Through the editor, so that its guard sees the character as typed.
    QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers() & Qt::ShiftModifier, text);
    QApplication::sendEvent(editor_, &copy);
    event->accept();
    return;
  }
  GridBase::keyPressEvent(event);
}

bool ValueListEditor::focusNextPrevChild(bool next) {
  // Tab moves between the cells; the focus chain is left only past the ends (HandleNavigation).
  if (hasFocus() || editor_->hasFocus()) {
    QKeyEvent key(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    if (HandleNavigation(key)) return true;
  }
  return GridBase::focusNextPrevChild(next);
}

bool ValueListEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editor_) return GridBase::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // Enter and Escape end the edit: no default button or shortcut may take them first.
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
          key->key() == Qt::Key_Escape) {
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::KeyPress:
      if (HandleEditorKey(*static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::FocusOut:
      if (editing_ && LeavesTheList(*static_cast<QFocusEvent*>(event))) {
        EndEdit(true);
        DropEmptyAddedRow(Row());
      }
      break;
    default:
      break;
  }
  return GridBase::eventFilter(watched, event);
}

// Whether the focus goes to another control of the window: not to the list or its editor, and
// not away with the window (a message box over it, a menu).
bool ValueListEditor::LeavesTheList(const QFocusEvent& event) const {
  if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
    return false;
  // Qt has already switched to the new focus widget when it sends FocusOut. No focus widget at all
  // counts as leaving.
  QWidget* next = QApplication::focusWidget();
  return next != this && next != editor_;
}

void ValueListEditor::focusInEvent(QFocusEvent* event) {
  GridBase::focusInEvent(event);
  focusedByPress_ = event->reason() == Qt::MouseFocusReason;
  viewport()->update();
}

void ValueListEditor::focusOutEvent(QFocusEvent* event) {
  GridBase::focusOutEvent(event);
  if (!editing_ && LeavesTheList(*event)) DropEmptyAddedRow(Row());
  viewport()->update();
}

// --- mouse -----------------------------------------------------------------------------------

int ValueListEditor::ColumnEdgeAt(const QPoint& pos) const {
  if (pos.y() < 0 || pos.y() >= RowHeight()) return -1;
  for (int col = kKeyCol; col <= kValueCol; ++col) {
    const int edge = ColumnLeft(col) + ColumnWidth(col) - ScrollX();
    if (std::abs(pos.x() - edge) <= kSizingZone) return col;
  }
  return -1;
}

bool ValueListEditor::PressBesideCells(const QPoint& pos) {
  const int col = ColumnEdgeAt(pos);
  if (col < 0) return false;
  EndEdit(true);
  sizingCol_ = col;
  sizingOffset_ = ColumnLeft(col) + ColumnWidth(col) - ScrollX() - pos.x();
  return true;
}

bool ValueListEditor::PressCell(QPoint cell, bool shift) {
  if (cell.y() < 1) return false;
  // A click that only gave the list the focus does not edit.
  const bool wasCurrent = hasFocus() && !focusedByPress_ && cell == Current() && !editing_;
  focusedByPress_ = false;
  MoveTo(cell.x(), cell.y(), shift);
  if (wasCurrent && !shift) {
    EditCell();
    return false;
  }
  return true;
}

bool ValueListEditor::MoveBesideCells(const QMouseEvent& event) {
  const QPoint pos = event.position().toPoint();
  if (sizingCol_ >= 0) {
    SetColWidth(sizingCol_, pos.x() + sizingOffset_ + ScrollX() - ColumnLeft(sizingCol_));
    return true;
  }
  if (!(event.buttons() & Qt::LeftButton)) {
    viewport()->setCursor(ColumnEdgeAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    return true;
  }
  return false;
}

void ValueListEditor::DragTo(const QPoint& pos) {
  if (rows_.empty()) return;
  // Past an edge the selection stops at the edge cell.
  const QPoint cell = NearestCell(pos);
  if (cell == Current()) return;
  // The anchor stays where the press put it; only the current cell follows the mouse.
  StoreSelection(AnchorCell(), cell);
  ScrollToRow(cell.y());
  viewport()->update();
}

void ValueListEditor::LeftReleased() {
  sizingCol_ = -1;
}

void ValueListEditor::DoubleClickCell(QPoint cell) {
  if (cell.y() < 1 || editing_) return;
  MoveTo(cell.x(), cell.y(), false);
  EditCell();
}

// --- geometry --------------------------------------------------------------------------------

int ValueListEditor::VisibleDataRows() const {
  return WholeScrolledRowsInView();
}

QRect ValueListEditor::CellRect(int col, int row) const {
  const QRect rect = GridBase::CellRect(col, row);
  if (row > 0 && rect.top() >= viewport()->height()) return {};
  return rect;
}

QSize ValueListEditor::sizeHint() const {
  const int frame = 2 * frameWidth();
  return QSize(ContentWidth() + frame, RowPitch() * (std::min(DataRowCount(), 20) + 1) + frame);
}

void ValueListEditor::UpdateScrollBars() {
  QScrollBar* vertical = verticalScrollBar();
  const int visible = std::max(VisibleDataRows(), 1);
  vertical->setPageStep(visible);
  vertical->setRange(0, std::max(0, DataRowCount() - VisibleDataRows()));
  UpdateHorizontalBar();
}

void ValueListEditor::ScrollToRow(int row) {
  if (row < 1) return;
  const int visible = std::max(VisibleDataRows(), 1);
  int top = TopRow();
  if (row < top) top = row;
  if (row >= top + visible) top = row - visible + 1;
  top = std::clamp(top, 1, std::max(1, DataRowCount() - VisibleDataRows() + 1));
  if (top != TopRow()) verticalScrollBar()->setValue(top - 1);
  // The bar may not have moved (its range is stale before the list is shown): keep the rows.
  SetFirstScrolledRow(top);
  PlaceEditor();
}

void ValueListEditor::scrollContentsBy(int, int) {
  SetFirstScrolledRow(verticalScrollBar()->value() + 1);
  PlaceEditor();
  viewport()->update();
}

void ValueListEditor::resizeEvent(QResizeEvent* event) {
  GridBase::resizeEvent(event);
  UpdateScrollBars();
  SetFirstScrolledRow(verticalScrollBar()->value() + 1);
  PlaceEditor();
  viewport()->update();
}

void ValueListEditor::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) editor_->setFont(font());
  if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
      event->type() == QEvent::EnabledChange) {
    viewport()->update();
  }
  GridBase::changeEvent(event);
}

// --- painting --------------------------------------------------------------------------------

void ValueListEditor::PaintBackground(QPainter& painter, const QRegion& region) {
  painter.fillRect(region.boundingRect(), palette().color(QPalette::Active, QPalette::Base));
}

void ValueListEditor::PaintRowEnd(QPainter& painter, int row, int, int) {
  // The line under the row, across both columns.
  const int top = row == 0 ? 0 : RowPitch() * (row - TopRow() + 1);
  painter.fillRect(QRect(-ScrollX(), top + RowHeight(), ContentWidth(), kLineWidth),
                   palette().color(QPalette::Active, QPalette::Mid));
}

void ValueListEditor::PaintOverCells(QPainter& painter, const QRegion&) {
  // The lines after the columns, down to the last row shown.
  const int lastShown = std::min(DataRowCount(), TopRow() + VisibleDataRows());
  const int bottom = std::min(viewport()->height(), RowPitch() * (lastShown - TopRow() + 2));
  const QColor line = palette().color(QPalette::Active, QPalette::Mid);
  for (int col = kKeyCol; col <= kValueCol; ++col) {
    const int x = ColumnLeft(col) + ColumnWidth(col) - ScrollX();
    painter.fillRect(QRect(x, 0, kLineWidth, bottom), line);
  }
}

void ValueListEditor::PaintCell(QPainter& painter, int col, int row, const QRect& rect) {
  const QString& text = Cell(col, row);
  const QPalette& colors = palette();
  QColor background = colors.color(QPalette::Active, QPalette::Base);
  QColor foreground = colors.color(QPalette::Active, QPalette::Text);
  if (row == 0) {
    background = fixedColor_;
    foreground = colors.color(QPalette::Active, QPalette::WindowText);
  } else if (InSelection(col, row) && !(editing_ && QPoint(col, row) == Current())) {
    // The current cell shows selected too, focused or not.
    background = colors.color(QPalette::Active, QPalette::Highlight);
    foreground = colors.color(QPalette::Active, QPalette::HighlightedText);
  }
  if (!isEnabled() && row > 0) foreground = colors.color(QPalette::Disabled, QPalette::Text);
  painter.fillRect(rect, background);
  if (!text.isEmpty()) {
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(foreground);
    const QFontMetrics metrics(painter.font());
    const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPoint(rect.left() + kTextLeft, baseline), text);
    painter.restore();
  }
  if (row > 0 && QPoint(col, row) == Current() && hasFocus() && !editing_) {
    painter.save();
    painter.setPen(QPen(colors.color(QPalette::Active, QPalette::HighlightedText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
  }
}

}  // namespace vexil
