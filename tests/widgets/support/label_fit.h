// Whether a label shows its whole text in its box, as laid out with the font it has.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QRect>

namespace vexil::testing {

inline bool ShowsWholeText(const QLabel& label) {
  const QRect box(QPoint(), label.size());
  const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  return box.contains(QFontMetrics(label.font()).boundingRect(box, flags, label.text()));
}

}  // namespace vexil::testing
