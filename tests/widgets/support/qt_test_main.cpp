// The main of the Qt test programs: one application object, headless unless the caller chose a
// platform.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The name, not the display name: X11 would append a display name to every window title.
  QApplication::setApplicationName(QStringLiteral("Vexil"));
  return RUN_ALL_TESTS();
}
