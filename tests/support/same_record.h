// Whether two table records hold the same: every field and every slot, those past the counts too,
// and the encoding the record was read in.
#pragma once

#include "table/tab.h"

namespace vexil::testing {

inline bool SameRecord(const Tab& a, const Tab& b) {
  if (a.TableFile != b.TableFile || a.LineBreakCode != b.LineBreakCode || a.EndCode != b.EndCode ||
      !(a.TableName == b.TableName) || a.Counts != b.Counts || a.MarkKeys != b.MarkKeys ||
      a.MarkValues != b.MarkValues || a.Encoding != b.Encoding ||
      a.ByteOrderMark != b.ByteOrderMark) {
    return false;
  }
  for (int n = 1; n <= 4; ++n) {
    if (a.Keys(n) != b.Keys(n) || a.Texts(n) != b.Texts(n)) return false;
  }
  return true;
}

}  // namespace vexil::testing
