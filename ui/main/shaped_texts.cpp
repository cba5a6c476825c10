/*
 * Lays out single-line texts and paints their glyph runs, keeping the layouts in two hashes that
 * hold for one font, so Follow has to run before Get or Draw whenever the font changes.
 */
#include "ui/main/shaped_texts.h"

#include <QPainter>
#include <QRect>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace vexil {

void ShapedTexts::Follow(const QFont& font) {
  if (followed_ && font == font_) return;
  followed_ = true;
  font_ = font;
  recent_.clear();
  older_.clear();
}

// The reference points into recent_: the next Get may insert or rotate and Follow may clear, so it
// must be used before either is called again.
const ShapedTexts::Shaped& ShapedTexts::Get(const QString& text) {
  if (const auto found = recent_.constFind(text); found != recent_.constEnd()) return *found;
  // Enough for the rows of many pages.
  constexpr qsizetype kGeneration = 2048;
  // The size is checked ahead of both insertions below, so neither hash passes 2048 layouts.
  if (recent_.size() >= kGeneration) {
    older_ = std::move(recent_);
    recent_ = {};
  }
  if (const auto found = older_.find(text); found != older_.end()) {
    Shaped shaped = std::move(*found);
    older_.erase(found);
    return *recent_.insert(text, std::move(shaped));
  }
  ++made_;
  QTextLayout layout(text, font_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  Shaped shaped;
  if (line.isValid()) {
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    shaped.width = static_cast<int>(std::lround(line.horizontalAdvance()));
    shaped.height = line.height();
  }
  layout.endLayout();
  shaped.runs = layout.glyphRuns();
  return *recent_.insert(text, std::move(shaped));
}

void ShapedTexts::Draw(QPainter& painter, const QString& text, const QRect& cell) {
  if (text.isEmpty()) return;
  const Shaped& shaped = Get(text);
  const QPointF origin = cell.topLeft() + QPointF(1, 1);
  // The origin takes one pixel each way, so a cell 20 high fits a text up to 19.
  const bool fits = shaped.width <= cell.width() - 1 && shaped.height <= cell.height() - 1;
  if (!fits) {
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
  }
  for (const QGlyphRun& run : shaped.runs) painter.drawGlyphRun(origin, run);
  if (!fits) painter.restore();
}

}  // namespace vexil
