// A scroll bar that draws what does not move once.
#pragma once

#include <QScrollBar>
#include <QStyle>

#include <memory>

namespace vexil {

class BackdropStyle;

// Draws as its style draws a scroll bar, but keeps the groove and the arrows as pictures for as
// long as nothing they show changes, and draws only the slider (and the page areas beside it)
// anew. A moved page then repaints the bar at the cost of its slider: the style's groove is a
// gradient the height of the bar, which Qt fills row by row, handing a tall one to its worker
// threads and waiting for them.
class ScrollBar : public QScrollBar {
 public:
  // `style` draws it (the application's style if none).
  explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr,
                     std::unique_ptr<QStyle> style = nullptr);
  ~ScrollBar() override;

  // How many times the groove and arrows were drawn through the style, for tests.
  int BackdropsDrawn() const;

 private:
  std::unique_ptr<BackdropStyle> style_;
};

}  // namespace vexil
