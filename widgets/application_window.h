// The application's own top-level window. It is never shown; it owns the dialogs built from
// templates, which are modal to it alone, so that the main window, a top-level window of its own,
// goes on taking input while one of them is up. One per run, made by the application.
#pragma once

#include <QPointer>
#include <QWidget>

namespace vexil {

class ApplicationWindow : public QWidget {
  Q_OBJECT

 public:
  ApplicationWindow();

  // --- queries ---------------------------------------------------------------------------
  QWidget* MainWindow() const { return mainWindow_; }

  // --- commands --------------------------------------------------------------------------
  // The window that the application window passes the activation on to.
  void SetMainWindow(QWidget* window) { mainWindow_ = window; }
  // Bringing the application forward activates its main window (when it is shown) and raises it.
  void BringForward();

 private:
  QPointer<QWidget> mainWindow_;
};

}  // namespace vexil
