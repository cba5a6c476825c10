// Where the bytes of a page of 16-byte rows lie in the image, with the view's clamping rules in
// one place: the last row may be partial, cells past the image's end hold nothing, and the scroll
// range never goes below 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hex_text.h"

namespace vexil {

constexpr int kRowBytes = 16;

// Where the cursor stands: the page's first ROM row (the scroll position), and the line and
// column of the cursor on that page.
struct CursorPlace {
  int position = 0;
  int row = 0;
  int col = 0;
};

class PageLayout {
 public:
  PageLayout(std::uint32_t romSize, int rowsOnPage)
      : romSize_(romSize), rows_(std::max(rowsOnPage, 0)) {}

  // queries
  std::uint32_t RomSize() const { return romSize_; }
  int Rows() const { return rows_; }
  // Rows that hold at least one byte: a partial last row counts.
  int RomRows() const {
    return static_cast<int>((std::uint64_t{romSize_} + kRowBytes - 1) / kRowBytes);
  }
  // The highest first row: at the maximum the last line shows the image's last row.
  int ScrollMax() const { return std::max(RomRows() - rows_, 0); }
  static std::uint64_t Offset(int topRow, int line, int col) {
    return (std::uint64_t(std::max(topRow, 0)) + std::uint64_t(std::max(line, 0))) * kRowBytes +
           std::uint64_t(std::max(col, 0));
  }
  bool HasByte(int topRow, int line, int col) const { return Offset(topRow, line, col) < romSize_; }
  bool RowShown(int topRow, int line) const { return HasByte(topRow, line, 0); }
  // Bytes of the image in that line, 0 to 16.
  int RowByteCount(int topRow, int line) const {
    const std::uint64_t begin = Offset(topRow, line, 0);
    if (begin >= romSize_) return 0;
    return static_cast<int>(std::min<std::uint64_t>(kRowBytes, romSize_ - begin));
  }
  // The bytes [PageBegin, PageEnd) of the page whose first line shows `topRow`.
  std::uint32_t PageBegin(int topRow) const {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(Offset(topRow, 0, 0), romSize_));
  }
  std::uint32_t PageEnd(int topRow) const {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(Offset(topRow, rows_, 0), romSize_));
  }
  // The cursor moved on by `written` bytes, its column wrapping into the next lines. A cursor that
  // would fall below the page's last line is brought into view: the page scrolls just far enough to
  // show it in the last line. One that would leave the image's last row altogether (the text ended
  // exactly at the image's end) stays on the image's last byte.
  CursorPlace CursorAfterWrite(const CursorPlace& cursor, int written) const;

 private:
  std::uint32_t romSize_;
  int rows_;
};

// A selection of the hex grid, inclusive on all sides: left <= right, top <= bottom.
struct CellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The cells [firstCol, lastCol] of one line of the page.
struct CellRun {
  int line = 0;
  int firstCol = 0;
  int lastCol = 0;
};

// The cells the copy command takes from a selection, in reading order. It takes the selection to
// run from the cursor's column in the top line to the selection's other edge in the bottom line:
// the top line from the cursor's column on (to that edge when the selection is one line high, to
// the row's end otherwise), the middle lines whole, the bottom line up to that edge. So a
// selection made leftwards from the cursor gives nothing in its line. Columns past the row's last
// hold no cells and are left out.
std::vector<CellRun> CopyRuns(const CellRect& selection, int cursorCol);

}  // namespace vexil
