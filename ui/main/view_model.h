// What the main window shows, without Qt: the page's first row and row count, the cursor, the hex
// grid's selection and the cell the red mark frames. Keys, the mouse, the scroll bar, jumps, edits
// and resizes change it through its commands; each command records what it changed, and the
// window's one refresh routine takes those changes and updates the widgets.
//
// Lines and columns are those of the page (line 0 is the page's first row). The selection is kept
// in page cells as a command gave it, also outside the page (a run selected past a row's end); the
// keys clamp the cell they move to into the page. The page's first row stays within
// [0, ScrollMax()] while an image is open.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/main/page_layout.h"

namespace vexil {

struct PageCell {
  int col = 0;
  int line = 0;

  friend bool operator==(const PageCell&, const PageCell&) = default;
};

// What a command changed; the refresh routine updates only those parts.
enum ViewChange : unsigned {
  kRowsChanged = 1u << 0,       // the page's row count
  kScrollChanged = 1u << 1,     // the first row or the scroll range
  kPageChanged = 1u << 2,       // what the page's cells show: bytes, addresses, decoded text
  kCursorChanged = 1u << 3,     // the cursor's cell
  kSelectionChanged = 1u << 4,  // the hex grid's selection
  kMarkChanged = 1u << 5,       // the red mark's place or the text under it
  kPositionShown = 1u << 6,     // "Poz:" is to show the cursor's offset
};

// The keys the view moves on; others move nothing.
enum class ViewKey { Left, Right, Up, Down, PageUp, PageDown, Home, End, Other };

class ViewModel {
 public:
  static constexpr int kCols = kRowBytes;

  // --- queries ---------------------------------------------------------------------------
  bool IsOpen() const { return open_; }
  std::uint32_t ImageSize() const { return size_; }
  int Rows() const { return rows_; }
  int TopRow() const { return top_; }
  int ScrollMax() const { return Layout().ScrollMax(); }
  PageLayout Layout() const { return PageLayout(size_, rows_); }
  PageCell Cursor() const { return cursor_; }
  // (first row + cursor line) x 16 + cursor column; may lie past the image's end.
  std::uint64_t CursorOffset() const { return PageLayout::Offset(top_, cursor_.line, cursor_.col); }
  PageCell Anchor() const { return anchor_; }
  PageCell Current() const { return current_; }
  // The selection's rectangle between anchor and current cell, inclusive.
  CellRect Selection() const;
  // The cell whose text the red mark frames: the cursor's, while an image is open.
  std::optional<PageCell> MarkCell() const {
    return open_ ? std::optional<PageCell>(cursor_) : std::nullopt;
  }
  // The changes since the last call, and none from then on.
  unsigned TakeChanges() {
    const unsigned changes = changes_;
    changes_ = 0;
    return changes;
  }
  unsigned PendingChanges() const { return changes_; }

  // --- commands ------------------------------------------------------------------------------
  // An image of `size` bytes is shown from its first row; the cursor and selection stay.
  void Open(std::uint32_t size);
  // Nothing is shown; the first row stays where it was, as the scroll bar does.
  void Close();
  // The page shows `rows` rows; a first row past the new scroll range comes back into it. The
  // cursor and selection stay, also when they now lie below the page.
  void SetRows(int rows);
  // The scroll bar: the first row, kept within [0, ScrollMax()].
  void ScrollTo(int top);
  // The cursor on a cell of the page (a click, the grid's own handling).
  void SetCursor(PageCell cell);
  // The selection as a command or the mouse set it; the cursor stays.
  void SetSelection(PageCell anchor, PageCell current);
  // A key on the hex grid. At the page's edges Up and Down scroll by a row, Page Up and Page Down
  // by a page (only when a whole page is there to go to); then the current cell moves within the
  // page as the key says (Page Up and Page Down to the first and last line, Home and End to the
  // line's ends, with Ctrl to the page's corners), clamped into it, and the cursor goes with it;
  // with Shift the anchor stays.
  void KeyDown(ViewKey key, bool shift, bool control);
  // Every cell of the page, from the top left to the bottom right of `visibleCols` columns; the
  // cursor stays.
  void SelectAll(int visibleCols);
  // Shows `offset`: its row on the first line as far as the scroll range goes, the cursor on it
  // and `length` bytes from it selected (at least 1), in its line. False, and nothing changes, for
  // an offset at or past the image's end.
  bool JumpTo(std::uint64_t offset, int length);
  // Shows `length` bytes from `offset` (at least 1) as JumpTo does, but selected over as many
  // lines as they take: from the cursor on the first to the last byte's cell, or to the end of the
  // page's last line when they run past it. The copy command takes the same bytes from such a
  // selection. False, and nothing changes, for an offset at or past the image's end.
  bool ShowBytes(std::uint64_t offset, std::uint64_t length);
  // `written` bytes were written at the cursor: it moves on past them (PageLayout's rules) with a
  // one-cell selection, the page following it when it leaves the page.
  void AfterWrite(int written);
  // The bytes or the table changed under the page: everything it shows is drawn again.
  void Refill() { changes_ |= kPageChanged | kMarkChanged; }

 private:
  void MoveTop(int top);
  void Change(unsigned what) { changes_ |= what; }

  bool open_ = false;
  std::uint32_t size_ = 0;
  int rows_ = 0;
  int top_ = 0;
  PageCell cursor_;
  PageCell anchor_;
  PageCell current_;
  unsigned changes_ = 0;
};

}  // namespace vexil
