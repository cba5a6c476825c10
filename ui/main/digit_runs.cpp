/*
 * Turns digits into glyph indexes and positions, gathers them over calls to Add, and paints them
 * as one run. Follow must come first: Add reads the tables it fills, and Draw uses its raw font. A
 * font change between Add and Draw would pair old indexes with the new font.
 */
#include "ui/main/digit_runs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

namespace vexil {

int DigitRuns::DigitIndex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void DigitRuns::Follow(const QFont& font) {
  // The flag forces the first lookup even if the font equals a default-constructed one.
  if (followed_ && font == font_) return;
  followed_ = true;
  font_ = font;
  raw_ = QRawFont::fromFont(font);
  usable_ = raw_.isValid();
  if (!usable_) return;
  const QString digits = QStringLiteral("0123456789ABCDEF");
  const QList<quint32> glyphs = raw_.glyphIndexesForString(digits);
  usable_ = glyphs.size() == 16;
  if (!usable_) return;
  const QList<QPointF> advances = raw_.advancesForGlyphIndexes(glyphs);
  for (int i = 0; i < 16; ++i) {
    glyphs_[static_cast<std::size_t>(i)] = glyphs[i];
    advances_[static_cast<std::size_t>(i)] = advances[i].x();
    // A font that falls back to another for a digit has no glyph of its own for it.
    if (glyphs[i] == 0) usable_ = false;
  }
  ascent_ = QFontMetricsF(font).ascent();
}

void DigitRuns::Add(std::string_view digits, qreal x, qreal y) {
  for (const char c : digits) {
    const int i = DigitIndex(c);
    // A skipped character takes no width: in "1G2" the 2 stands right after the 1.
    if (i < 0) continue;
    runGlyphs_.push_back(glyphs_[static_cast<std::size_t>(i)]);
    runPositions_.emplace_back(x, y);
    x += advances_[static_cast<std::size_t>(i)];
  }
}

void DigitRuns::Draw(QPainter& painter) {
  if (!runGlyphs_.empty()) {
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(QList<quint32>(runGlyphs_.begin(), runGlyphs_.end()));
    run.setPositions(QList<QPointF>(runPositions_.begin(), runPositions_.end()));
    // The positions are already in the painter's coordinates, so the origin adds nothing.
    painter.drawGlyphRun(QPointF(0, 0), run);
  }
  runGlyphs_.clear();
  runPositions_.clear();
}

}  // namespace vexil
