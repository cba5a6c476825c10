/*
 * Turns scrolling, keys, jumps and writes into a new first row, cursor cell and selection, and
 * gathers flags for what has to be redrawn. Cursor and selection are cells relative to the page,
 * so an image row becomes a line only by subtracting the first row. Commands that jump therefore
 * settle the first row through MoveTop before they work out any cell. The scroll range is computed
 * afresh from size and row count, so both must be stored before MoveTop runs.
 */
#include "ui/main/view_model.h"

#include <algorithm>

namespace vexil {

CellRect ViewModel::Selection() const {
  return {std::min(anchor_.col, current_.col), std::min(anchor_.line, current_.line),
          std::max(anchor_.col, current_.col), std::max(anchor_.line, current_.line)};
}

void ViewModel::MoveTop(int top) {
  top = std::clamp(top, 0, ScrollMax());
  if (top == top_) return;
  top_ = top;
  // The cursor keeps its cell while the bytes move under it, so the marked text and the shown
  // offset change too.
  Change(kScrollChanged | kPageChanged | kMarkChanged | kPositionShown);
}

void ViewModel::Open(std::uint32_t size) {
  open_ = true;
  size_ = size;
  top_ = 0;
  Change(kScrollChanged | kPageChanged | kMarkChanged);
}

void ViewModel::Close() {
  open_ = false;
  size_ = 0;
  Change(kScrollChanged | kPageChanged | kMarkChanged);
}

void ViewModel::SetRows(int rows) {
  rows = std::max(rows, 0);
  if (rows != rows_) Change(kRowsChanged | kScrollChanged | kMarkChanged);
  rows_ = rows;
  // A resize always draws the page again: the rows that came into view have not been drawn.
  Change(kPageChanged);
  // Needs the new rows_ already stored, since ScrollMax() reads it; while closed, the first row
  // Close left is kept.
  if (open_) MoveTop(top_);
}

void ViewModel::ScrollTo(int top) {
  if (!open_) return;
  MoveTop(top);
}

void ViewModel::SetCursor(PageCell cell) {
  cursor_ = cell;
  Change(kCursorChanged | kMarkChanged | kPositionShown);
}

void ViewModel::SetSelection(PageCell anchor, PageCell current) {
  if (anchor == anchor_ && current == current_) return;
  anchor_ = anchor;
  current_ = current;
  Change(kSelectionChanged);
}

void ViewModel::KeyDown(ViewKey key, bool shift, bool control) {
  // The page moves first, at its edges, from the cursor's line.
  switch (key) {
    case ViewKey::Down:
      if (cursor_.line == rows_ - 1) {
        ScrollTo(top_ + 1);
      } else if (cursor_.line < rows_ - 1) {
        ++cursor_.line;
        Change(kCursorChanged | kMarkChanged);
      }
      break;
    case ViewKey::Up:
      if (cursor_.line == 0) {
        ScrollTo(top_ - 1);
      } else {
        --cursor_.line;
        Change(kCursorChanged | kMarkChanged);
      }
      break;
    case ViewKey::PageUp:
      if (top_ - rows_ >= 0) ScrollTo(top_ - rows_);
      break;
    case ViewKey::PageDown:
      if (top_ + rows_ <= ScrollMax()) ScrollTo(top_ + rows_);
      break;
    default:
      break;
  }
  // Then the current cell moves within the page, from where it stands.
  if (rows_ == 0) return;
  PageCell target = current_;
  switch (key) {
    case ViewKey::Left:
      --target.col;
      break;
    case ViewKey::Right:
      ++target.col;
      break;
    case ViewKey::Up:
      --target.line;
      break;
    case ViewKey::Down:
      ++target.line;
      break;
    case ViewKey::PageUp:
      target.line = 0;
      break;
    case ViewKey::PageDown:
      target.line = rows_ - 1;
      break;
    case ViewKey::Home:
      target = control ? PageCell{0, 0} : PageCell{0, current_.line};
      break;
    case ViewKey::End:
      target = control ? PageCell{kCols - 1, rows_ - 1} : PageCell{kCols - 1, current_.line};
      break;
    case ViewKey::Other:
      return;
  }
  target = {std::clamp(target.col, 0, kCols - 1), std::clamp(target.line, 0, rows_ - 1)};
  if (target == current_) return;
  SetCursor(target);
  SetSelection(shift ? anchor_ : target, target);
}

void ViewModel::SelectAll(int visibleCols) {
  SetSelection({0, 0}, {std::max(visibleCols - 1, 0), std::max(rows_ - 1, 0)});
}

bool ViewModel::JumpTo(std::uint64_t offset, int length) {
  if (offset >= size_) return false;
  const int row = static_cast<int>(offset / kRowBytes);
  const int col = static_cast<int>(offset % kRowBytes);
  // On the last page the first row stops at the scroll range's end, so the row may stand lower.
  MoveTop(row);
  SetCursor({col, row - top_});
  const int n = std::max(length, 1);
  // A run past the row's end is selected in its first line only.
  SetSelection({col + n - 1, cursor_.line}, cursor_);
  return true;
}

bool ViewModel::ShowBytes(std::uint64_t offset, std::uint64_t length) {
  if (offset >= size_) return false;
  const int row = static_cast<int>(offset / kRowBytes);
  MoveTop(row);
  SetCursor({static_cast<int>(offset % kRowBytes), row - top_});
  // The last byte, inclusive and capped at the image's end: offset 30 with length 5 ends at 34,
  // row 2, column 2.
  const std::uint64_t last =
      std::min<std::uint64_t>(offset + std::max<std::uint64_t>(length, 1), size_) - 1;
  PageCell end{static_cast<int>(last % kRowBytes), static_cast<int>(last / kRowBytes) - top_};
  if (end.line >= rows_) end = {kRowBytes - 1, std::max(rows_ - 1, cursor_.line)};
  SetSelection(end, cursor_);
  return true;
}

void ViewModel::AfterWrite(int written) {
  const CursorPlace place = Layout().CursorAfterWrite({top_, cursor_.line, cursor_.col}, written);
  cursor_ = {place.col, place.row};
  Change(kCursorChanged);
  SetSelection(cursor_, cursor_);
  MoveTop(place.position);
  // MoveTop records nothing when the first row is unchanged, yet the written bytes must still be
  // redrawn.
  Refill();
}

}  // namespace vexil
