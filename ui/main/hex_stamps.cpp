/*
 * Keeps a cache of cell pictures: Follow empties it when the look changes, and Stamp draws a
 * missing picture on its first request, so Follow has to come before Stamp.
 */
#include "ui/main/hex_stamps.h"

#include <QPainter>

#include <string>

#include "platform/hex_text.h"

namespace vexil {

void HexStamps::Follow(const QFont& font, QSize cell, const std::array<QColor, 2>& inks,
                       const std::array<QColor, 2>& papers) {
  // followed_ lets the first call through even if the look equals the members' default values.
  if (followed_ && font == font_ && cell == cell_ && inks == inks_ && papers == papers_) return;
  followed_ = true;
  font_ = font;
  cell_ = cell;
  inks_ = inks;
  papers_ = papers;
  stamps_.assign(256 * 4, QImage());
  runs_.Follow(font);
}

const QImage& HexStamps::Stamp(std::uint8_t value, int ink, int paper) {
  static const QImage none;
  if (!runs_.Usable() || cell_.isEmpty()) return none;
  // Four looks per byte: value 65 in ink 1 on paper 0 is picture 65 * 4 + 2 = 262.
  QImage& stamp =
      stamps_[static_cast<std::size_t>(value) * 4 + static_cast<std::size_t>(ink * 2 + paper)];
  if (stamp.isNull()) {
    // Opaque, so that copying it is a plain copy of its pixels.
    stamp = QImage(cell_, QImage::Format_RGB32);
    stamp.fill(papers_[static_cast<std::size_t>(paper)]);
    QPainter painter(&stamp);
    painter.setFont(font_);
    painter.setPen(inks_[static_cast<std::size_t>(ink)]);
    runs_.Add(HexText(value, 2), 1, 1 + runs_.Ascent());
    runs_.Draw(painter);
  }
  return stamp;
}

}  // namespace vexil
