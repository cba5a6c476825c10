/*
 * Compares ScrollBar pixel by pixel with a plain QScrollBar drawn by the same style. A Pair holds
 * both bars and gives them the same size, range, page, value and state, so a difference in the
 * pictures comes from the way ScrollBar draws. A change made straight on Bar() has to be repeated
 * on PlainBar() before the next comparison. The last test also reads a counter to show that the
 * groove and arrows are reused while only the slider moves.
 */
#include "widgets/scroll_bar.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vexil {
namespace {

struct Look {
  int min = 0;
  int max = 0;
  int page = 1;
  int value = 0;
  bool enabled = true;
};

// The range goes first because QScrollBar clamps a value to the range it has at that moment: 65517
// set under an old range of 0..3 would end as 3.
void Apply(QScrollBar& bar, const Look& look) {
  bar.setRange(look.min, look.max);
  bar.setPageStep(look.page);
  bar.setValue(look.value);
  bar.setEnabled(look.enabled);
}

// The bar as the style draws it in one go, beside ours after the same changes.
class Pair {
 public:
  // Each bar gets a style object of its own, made from the same name, so neither can affect the
  // other's drawing.
  Pair(const QString& styleName, QSize size, Qt::Orientation orientation)
      : style_(QStyleFactory::create(styleName)),
        plain_(orientation),
        ours_(orientation, nullptr, std::unique_ptr<QStyle>(QStyleFactory::create(styleName))) {
    plain_.setStyle(style_.get());
    for (QScrollBar* bar : {&plain_, static_cast<QScrollBar*>(&ours_)}) bar->resize(size);
  }
  // QStyleFactory gives null for a style it does not know. The plain bar would then fall back to
  // the application's style, so a test over several styles checks this first.
  bool Available() const { return style_ != nullptr; }
  void Set(const Look& look) {
    Apply(plain_, look);
    Apply(ours_, look);
  }
  void Resize(QSize size) {
    plain_.resize(size);
    ours_.resize(size);
  }
  // grab() renders a widget that was never shown, so the pair needs no window.
  QImage Plain() { return plain_.grab().toImage(); }
  QImage Ours() { return ours_.grab().toImage(); }
  ScrollBar& Bar() { return ours_; }
  QScrollBar& PlainBar() { return plain_; }

 private:
  // Declared before the bars so that it is destroyed after them: setStyle does not take ownership,
  // and plain_ refers to this style to its end.
  std::unique_ptr<QStyle> style_;
  QScrollBar plain_;
  ScrollBar ours_;
};

// Equal pictures, or where they part and by how many pixels.
::testing::AssertionResult SamePixels(const QImage& ours, const QImage& plain) {
  if (ours.size() != plain.size()) return ::testing::AssertionFailure() << "sizes differ";
  // Both pictures are brought to one format first, so that equal colours compare as equal values.
  const QImage a = ours.convertToFormat(QImage::Format_ARGB32);
  const QImage b = plain.convertToFormat(QImage::Format_ARGB32);
  int differing = 0;
  QPoint first;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      // The count goes up only for a differing pixel, and only the first of them sets the
      // position.
      if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0) first = QPoint(x, y);
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " pixels differ, the first at " << first.x() << "," << first.y() << ": "
         << std::hex << a.pixel(first) << " against " << b.pixel(first) << std::dec;
}

std::string Where(const QString& style, QSize size, const Look& look) {
  return style.toStdString() + " " + std::to_string(size.width()) + "x" +
         std::to_string(size.height()) + " range " + std::to_string(look.min) + ".." +
         std::to_string(look.max) + " page " + std::to_string(look.page) + " value " +
         std::to_string(look.value) + (look.enabled ? "" : " disabled");
}

// Pixel for pixel what the style draws, over the bar heights the window takes, the ranges of a
// small and a large image, every slider place from end to end and both states.
TEST(ScrollBarTest, DrawsWhatTheStyleDraws) {
  for (const QString& styleName : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
    for (const QSize size : {QSize(16, 60), QSize(16, 237), QSize(16, 330), QSize(16, 741)}) {
      Pair pair(styleName, size, Qt::Vertical);
      ASSERT_TRUE(pair.Available()) << styleName.toStdString();
      for (const Look base : {Look{0, 0, 1}, Look{0, 3, 1}, Look{0, 65517, 18}, Look{0, 40, 40}}) {
        for (const bool enabled : {true, false}) {
          // A short range is tried value by value, 0 to 3 for the second look; a long one at 13
          // places, both ends included.
          const int steps = std::min(base.max - base.min, 12);
          for (int step = 0; step <= steps; ++step) {
            Look look = base;
            look.enabled = enabled;
            // An empty range has no steps to divide by. For 0..65517 step 1 gives 65517 / 12 =
            // 5459 and step 12 exactly 65517.
            look.value = steps == 0 ? 0 : base.min + (base.max - base.min) * step / steps;
            pair.Set(look);
            ASSERT_TRUE(SamePixels(pair.Ours(), pair.Plain())) << Where(styleName, size, look);
          }
        }
      }
    }
  }
}

TEST(ScrollBarTest, HorizontalDrawsWhatTheStyleDraws) {
  Pair pair(QStringLiteral("Fusion"), QSize(300, 16), Qt::Horizontal);
  for (const int value : {0, 1, 50, 99, 100}) {
    const Look look{0, 100, 10, value};
    pair.Set(look);
    ASSERT_TRUE(SamePixels(pair.Ours(), pair.Plain()))
        << Where(QStringLiteral("Fusion"), {300, 16}, look);
  }
}

// A pressed arrow shows pressed, and the backdrop goes back to the plain arrow on release.
TEST(ScrollBarTest, PressedArrowDrawsWhatTheStyleDraws) {
  Pair pair(QStringLiteral("Fusion"), QSize(16, 237), Qt::Vertical);
  pair.Set(Look{0, 1000, 18, 500});
  // Seven pixels above the lower end of a bar 237 high, well inside the arrow.
  const QPoint downArrow(8, 230);
  for (QScrollBar* bar : {&pair.PlainBar(), static_cast<QScrollBar*>(&pair.Bar())}) {
    // No repeat of the press while the pictures are taken.
    QMouseEvent press(QEvent::MouseButtonPress, downArrow, bar->mapToGlobal(downArrow),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
  }
  // The press must also have moved both values alike, or the sliders would differ for a reason
  // other than the drawing.
  EXPECT_EQ(pair.Bar().value(), pair.PlainBar().value());
  EXPECT_TRUE(SamePixels(pair.Ours(), pair.Plain())) << "pressed";
  for (QScrollBar* bar : {&pair.PlainBar(), static_cast<QScrollBar*>(&pair.Bar())}) {
    QMouseEvent release(QEvent::MouseButtonRelease, downArrow, bar->mapToGlobal(downArrow),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
  }
  EXPECT_TRUE(SamePixels(pair.Ours(), pair.Plain())) << "released";
}

// Moving the slider draws the groove and arrows no more; what they show changing draws them again.
TEST(ScrollBarTest, DrawsTheBackdropOnlyWhenItChanges) {
  Pair pair(QStringLiteral("Fusion"), QSize(16, 330), Qt::Vertical);
  pair.Set(Look{0, 65517, 18, 1});
  // The first picture has to draw the backdrop, so the count is taken after it.
  pair.Ours();
  const int first = pair.Bar().BackdropsDrawn();
  for (int value = 2; value < 200; value += 18) {
    pair.Bar().setValue(value);
    pair.PlainBar().setValue(value);
    ASSERT_TRUE(SamePixels(pair.Ours(), pair.Plain())) << value;
  }
  EXPECT_EQ(pair.Bar().BackdropsDrawn(), first);

  pair.Resize(QSize(16, 400));
  pair.Ours();
  EXPECT_EQ(pair.Bar().BackdropsDrawn(), first + 1);
  EXPECT_TRUE(SamePixels(pair.Ours(), pair.Plain()));

  pair.Bar().setEnabled(false);
  pair.PlainBar().setEnabled(false);
  pair.Ours();
  // The comparison just above took another picture at the new size. It must have reused the
  // backdrop, or this count would be one too high.
  EXPECT_EQ(pair.Bar().BackdropsDrawn(), first + 2);
  EXPECT_TRUE(SamePixels(pair.Ours(), pair.Plain()));
}

}  // namespace
}  // namespace vexil
