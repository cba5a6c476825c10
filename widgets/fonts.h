// Fonts asked for by the names the forms were designed with.
#pragma once

#include <QFont>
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

}  // namespace vexil
