/*
 * Works out where the cursor and the page stand after a write, and which cells of each line a copy
 * takes; both results come from the arguments and the layout's sizes alone.
 */
#include "ui/main/page_layout.h"

namespace vexil {

CursorPlace PageLayout::CursorAfterWrite(const CursorPlace& cursor, int written) const {
  CursorPlace place = cursor;
  if (written <= 0) return place;
  const int s = cursor.col + written;
  place.col = s % kRowBytes;
  place.row = cursor.row + s / kRowBytes;
  if (rows_ == 0 || place.row < rows_) return place;
  std::int64_t romRow = std::int64_t{cursor.position} + place.row;
  if (romRow >= RomRows() && romSize_ > 0) {
    romRow = (romSize_ - 1) / kRowBytes;
    place.col = static_cast<int>((romSize_ - 1) % kRowBytes);
  }
  // With 20 rows shown from position 0, a cursor pushed to row 20 gives position 20 - 19 = 1 and
  // row 19.
  const std::int64_t position =
      std::clamp<std::int64_t>(romRow - (rows_ - 1), 0, std::max(ScrollMax(), cursor.position));
  place.position = static_cast<int>(position);
  place.row = static_cast<int>(romRow - position);
  return place;
}

std::vector<CellRun> CopyRuns(const CellRect& selection, int cursorCol) {
  std::vector<CellRun> runs;
  constexpr int kLastCol = kRowBytes - 1;
  auto add = [&](int line, int first, int last) {
    last = std::min(last, kLastCol);
    first = std::max(first, 0);
    if (first <= last) runs.push_back({line, first, last});
  };
  const int edge = selection.left == cursorCol ? selection.right : selection.left;
  const int firstLineEnd = selection.top == selection.bottom ? edge : kLastCol;
  add(selection.top, cursorCol, firstLineEnd);
  for (int line = selection.top + 1; line < selection.bottom; ++line) add(line, 0, kLastCol);
  if (selection.bottom != selection.top) add(selection.bottom, 0, edge);
  return runs;
}

}  // namespace vexil
