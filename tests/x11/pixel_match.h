// Finding a picture drawn here on a window's grab, for the real-X probes.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <cstdlib>
#include <optional>

namespace vexil::x11 {

// The grab goes through the X server's 24-bit visual, which may round a grey level.
constexpr int kChannelTolerance = 8;

inline bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance &&
         std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance;
}

// The pixels that differ with the picture's top left at (left, top), counted up to `limit`. Both
// images are Format_RGB32.
inline int DifferencesAt(const QImage& screen, const QImage& picture, int left, int top,
                         int limit) {
  int differences = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const auto* want = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    const auto* have = reinterpret_cast<const QRgb*>(screen.constScanLine(top + y)) + left;
    for (int x = 0; x < picture.width(); ++x) {
      if (!Near(want[x], have[x]) && ++differences >= limit) return differences;
    }
  }
  return differences;
}

struct Placement {
  QPoint at;
  int differences = 0;
};

// The place from row `firstTop` down where the picture differs least from the screen, searched
// until an exact match.
inline std::optional<Placement> Closest(const QImage& screen, const QImage& picture,
                                        int firstTop = 0) {
  std::optional<Placement> best;
  for (int top = firstTop; top + picture.height() <= screen.height(); ++top) {
    for (int left = 0; left + picture.width() <= screen.width(); ++left) {
      const int limit = best ? best->differences : picture.width() * picture.height() + 1;
      const int differences = DifferencesAt(screen, picture, left, top, limit);
      if (differences < limit) best = Placement{QPoint(left, top), differences};
      if (best && best->differences == 0) return best;
    }
  }
  return best;
}

}  // namespace vexil::x11
