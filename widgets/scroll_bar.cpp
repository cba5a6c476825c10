#include "widgets/scroll_bar.h"

#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace vexil {

// Sees the option the scroll bar paints with, pressed and hovered parts included, and splits the
// drawing in three: the groove from its picture, the slider through the style, the arrows from
// theirs.
class BackdropStyle : public QProxyStyle {
 public:
  explicit BackdropStyle(std::unique_ptr<QStyle> base) : QProxyStyle(base.release()) {}

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const Key key{bar->rect,
                  ratio,
                  bar->state,
                  bar->subControls & ~kMoving,
                  bar->activeSubControls,
                  bar->orientation,
                  bar->direction,
                  bar->sliderValue == bar->minimum,
                  bar->sliderValue == bar->maximum,
                  bar->minimum == bar->maximum,
                  bar->palette.cacheKey()};
    if (!(key == key_)) {
      groove_ = Draw(control, *bar, widget, ratio, ~(kMoving | kArrows));
      arrows_ = Draw(control, *bar, widget, ratio, kArrows);
      key_ = key;
      ++drawn_;
    }
    // In the style's order: the slider lies over the groove, and an arrow over the slider's end.
    // The pictures are copied 1:1: a painter that smooths pictures would send them through its
    // slow general path.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(bar->rect.topLeft(), groove_);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    if (bar->subControls & kMoving) {
      QStyleOptionSlider slider = *bar;
      slider.subControls &= kMoving;
      QProxyStyle::drawComplexControl(control, &slider, painter, widget);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(bar->rect.topLeft(), arrows_);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  }

  int Drawn() const { return drawn_; }

 private:
  // All the option says that is not the slider's place.
  struct Key {
    QRect rect;
    qreal ratio = 0;
    State state;
    SubControls parts;
    SubControls active;
    Qt::Orientation orientation = Qt::Vertical;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool atMinimum = false;
    bool atMaximum = false;
    bool empty = false;
    qint64 palette = -1;
    bool operator==(const Key&) const = default;
  };

  // The slider and what some styles draw up to it on either side.
  static constexpr SubControls kMoving{SC_ScrollBarSlider | SC_ScrollBarAddPage |
                                       SC_ScrollBarSubPage};
  static constexpr SubControls kArrows{SC_ScrollBarAddLine | SC_ScrollBarSubLine |
                                       SC_ScrollBarFirst | SC_ScrollBarLast};

  // The parts of `bar` that `parts` names, on a clear picture of its size.
  QPixmap Draw(ComplexControl control, const QStyleOptionSlider& bar, const QWidget* widget,
               qreal ratio, SubControls parts) const {
    QPixmap picture((QSizeF(bar.rect.size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QStyleOptionSlider option = bar;
    option.subControls &= parts;
    option.rect.moveTopLeft(QPoint(0, 0));
    QPainter painter(&picture);
    QProxyStyle::drawComplexControl(control, &option, &painter, widget);
    return picture;
  }

  mutable QPixmap groove_;
  mutable QPixmap arrows_;
  mutable Key key_;
  mutable int drawn_ = 0;
};

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent, std::unique_ptr<QStyle> style)
    : QScrollBar(orientation, parent), style_(std::make_unique<BackdropStyle>(std::move(style))) {
  setStyle(style_.get());
}

// Back to the application's style before ours goes.
ScrollBar::~ScrollBar() {
  setStyle(nullptr);
}

int ScrollBar::BackdropsDrawn() const {
  return style_->Drawn();
}

}  // namespace vexil
