// Fonts asked for by the names the forms were designed with.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QString>

namespace vexil {

// A font asked for by name at a character height in pixels, normal weight; where the face is
// missing, the platform's substitute for a sans serif face stands in.
inline QFont NamedFont(const QString& family, int pixelHeight) {
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::Normal);
  return font;
}

// The main window's text column: "Microsoft Sans Serif" of 13 pixels. Table texts need no kerning
// or ligatures, as the Windows text column drew them; without them Qt lays a row out from its
// glyphs directly, which a page of new rows needs to be fast. Scripts that need shaping (Arabic,
// Indic) are still shaped.
inline QFont TextColumnFont() {
  QFont font = NamedFont(QStringLiteral("Microsoft Sans Serif"), 13);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// The designed faces are seldom installed and their substitutes are wider: a label's font comes
// down in height until its text fits the label's designed box, instead of the text being cut.
inline void FitLabelText(QLabel& label, int smallestPixelHeight = 6) {
  const int flags = static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRect box(0, 0, label.width(), label.height());
  QFont font = label.font();
  const auto fits = [&] {
    return box.contains(QFontMetrics(font).boundingRect(box, flags, label.text()));
  };
  while (!fits() && font.pixelSize() > smallestPixelHeight) font.setPixelSize(font.pixelSize() - 1);
  label.setFont(font);
}

}  // namespace vexil
