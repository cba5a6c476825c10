// The hex cells as small pictures: a byte's two digits in one of the two text colours on one of
// the two backgrounds (plain, selected), drawn once per look and then copied into each cell that
// shows the byte. A page of hex cells is a thousand copies instead of two thousand glyphs.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

#include "ui/main/digit_runs.h"

namespace vexil {

class HexStamps {
 public:
  // --- commands ------------------------------------------------------------------------------
  // The pictures are drawn again when any part of the look differs from the last one.
  void Follow(const QFont& font, QSize cell, const std::array<QColor, 2>& inks,
              const std::array<QColor, 2>& papers);
  // Byte `value` in ink 0 or 1 on paper 0 or 1, the digits' top-left corner 1 pixel into the
  // cell; empty when the font lacks a digit, and the caller draws the text itself.
  const QImage& Stamp(std::uint8_t value, int ink, int paper);

 private:
  QFont font_;
  QSize cell_;
  std::array<QColor, 2> inks_;
  std::array<QColor, 2> papers_;
  bool followed_ = false;
  DigitRuns runs_;
  std::vector<QImage> stamps_;  // by value, ink and paper; null until drawn
};

}  // namespace vexil
