// The main window's hex grid: a string grid whose keys and selection belong to the view model.
// The keys that move the cursor go to the window instead of moving the grid's current cell, and
// every change the mouse or the wheel makes to the selection is reported, so the model always
// holds what the grid shows.
#pragma once

#include <functional>
#include <utility>

#include "widgets/string_grid.h"

namespace vexil {

class HexGrid : public StringGrid {
  Q_OBJECT

 public:
  // Arrows, Page Up, Page Down, Home and End, with their modifiers.
  using NavigateHandler = std::function<void(int key, Qt::KeyboardModifiers modifiers)>;
  using SelectionHandler = std::function<void(QPoint anchor, QPoint current)>;

  explicit HexGrid(QWidget* parent = nullptr) : StringGrid(parent) {}

  void SetOnNavigate(NavigateHandler handler) { onNavigate_ = std::move(handler); }
  void SetOnSelectionChanged(SelectionHandler handler) { onSelection_ = std::move(handler); }

  static bool IsNavigationKey(int key);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The mouse and the wheel reach the grid through its visible area.
  bool viewportEvent(QEvent* event) override;

 private:
  NavigateHandler onNavigate_;
  SelectionHandler onSelection_;
};

}  // namespace vexil
