#include "widgets/application_window.h"

namespace vexil {

ApplicationWindow::ApplicationWindow() {
  setObjectName(QStringLiteral("Application"));
  setWindowTitle(QStringLiteral("Vexil"));
  // A native window from the start, without showing it: the dialogs it owns are transient for it,
  // which keeps them modal to it and to nothing else.
  winId();
}

void ApplicationWindow::BringForward() {
  if (!mainWindow_ || !mainWindow_->isVisible()) return;
  mainWindow_->raise();
  mainWindow_->activateWindow();
}

}  // namespace vexil
