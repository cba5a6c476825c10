// Texts laid out once per font: their advance, as QFontMetrics gives it, and their glyphs. A row
// of the text column measured when the page is filled is drawn from the same layout, so a new
// page lays each of its texts out once, and a scroll step only the row that came into view.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>

class QPainter;
class QRect;

namespace vexil {

class ShapedTexts {
 public:
  struct Shaped {
    int width = 0;
    qreal height = 0;
    QList<QGlyphRun> runs;
  };

  // --- commands ------------------------------------------------------------------------------
  // Forgets every layout when the font differs from the last one.
  void Follow(const QFont& font);
  // The text's layout, made when it is new. The layouts used least lately go first once many
  // pages' worth are kept.
  const Shaped& Get(const QString& text);
  // Draws the text with its top-left corner 1 pixel right of and below the cell's, clipped to the
  // cell when it does not fit in it (a fallback font's glyph may reach into the next row).
  void Draw(QPainter& painter, const QString& text, const QRect& cell);

  // --- queries -------------------------------------------------------------------------------
  bool Has(const QString& text) const { return recent_.contains(text) || older_.contains(text); }
  // Layouts made since the start, for tests and measurements.
  long long Made() const { return made_; }

 private:
  QFont font_;
  bool followed_ = false;
  // Two generations: a layout used again moves to the recent one, and a full recent one becomes
  // the older, dropping what had not been used since.
  QHash<QString, Shaped> recent_;
  QHash<QString, Shaped> older_;
  long long made_ = 0;
};

}  // namespace vexil
