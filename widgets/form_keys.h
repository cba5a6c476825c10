// The keys a form without a cancel button answers itself: Escape does nothing, and Alt+F4 closes
// the form as its close box does (the window system would not see the key once the form has it).
#pragma once

#include <QKeyEvent>
#include <QWidget>

namespace vexil {

// True when the key was one of them and is taken.
inline bool TakeFormKey(QWidget& form, QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return true;
  }
  if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    event->accept();
    form.close();
    return true;
  }
  return false;
}

}  // namespace vexil
