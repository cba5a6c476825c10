// Hexadecimal digits drawn as glyph runs: the hex cells and the addresses are the same sixteen
// characters over and over, so their glyphs are looked up once per font and a whole row goes to
// the paint engine in one or two calls instead of one text layout per cell.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>

#include <array>
#include <string_view>
#include <vector>

class QPainter;

namespace vexil {

class DigitRuns {
 public:
  // --- queries ---------------------------------------------------------------------------
  // Whether the font has a glyph for every digit; without one the caller draws text as usual.
  bool Usable() const { return usable_; }
  qreal Ascent() const { return ascent_; }

  // --- commands ------------------------------------------------------------------------------
  // Looks the glyphs up again when the font differs from the last one.
  void Follow(const QFont& font);
  // Adds `digits` (0-9, A-F) with the first one's left edge at x and its baseline at y.
  void Add(std::string_view digits, qreal x, qreal y);
  // Draws what was added in the painter's pen, and starts a new run.
  void Draw(QPainter& painter);

 private:
  static int DigitIndex(char c);

  QFont font_;
  bool followed_ = false;
  bool usable_ = false;
  QRawFont raw_;
  qreal ascent_ = 0;
  std::array<quint32, 16> glyphs_{};
  std::array<qreal, 16> advances_{};
  std::vector<quint32> runGlyphs_;
  std::vector<QPointF> runPositions_;
};

}  // namespace vexil
