/*
 * Splits the grid's input between two handlers: a cursor key goes to the navigate handler instead
 * of the base grid, while a mouse or wheel event passes through the base grid first and the
 * resulting cells are then reported.
 */
#include "ui/main/hex_grid.h"

#include <QKeyEvent>
#include <QPointer>

namespace vexil {

bool HexGrid::IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

void HexGrid::keyPressEvent(QKeyEvent* event) {
  // With no navigate handler set, cursor keys go to the base grid too.
  if (onNavigate_ && IsNavigationKey(event->key())) {
    event->accept();
    onNavigate_(event->key(), event->modifiers());
    return;
  }
  StringGrid::keyPressEvent(event);
}

bool HexGrid::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
      // A handler may have closed the window and the grid with it.
      QPointer<HexGrid> self(this);
      const bool handled = StringGrid::viewportEvent(event);
      // Runs after each of these events, even when neither cell changed, so the handler must
      // accept repeats.
      if (self && onSelection_) onSelection_(Anchor(), CurrentCell());
      return handled;
    }
    default:
      return StringGrid::viewportEvent(event);
  }
}

}  // namespace vexil
