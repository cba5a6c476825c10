// What the main window's status bar shows, read from its pixels for the real-X tests.
//
//   vexil_x11_panel WINDOW TEXT [--save FOLDER]
//     Grabs the X window WINDOW (a decimal id, as xdotool gives it) and looks in its status bar
//     for the first panel showing TEXT: a label of the panel's size and frame in the window's font,
//     drawn here by Qt in the same style, must match the grab pixel for pixel, so that a panel
//     showing a longer or a different text does not pass. Fails saying where it came closest;
//     --save leaves the grab, the expected panel and the closest place as pictures.
//
// Run it on the same display as the program, so that both take the same fonts and style.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "tests/x11/pixel_match.h"
#include "widgets/fonts.h"

namespace {

// Panel 0 as the main window lays out its status bar, in the window's font.
constexpr int kPanelWidth = 150;
constexpr int kPanelHeight = 14;
QFont WindowFont() {
  return vexil::NamedFont(QStringLiteral("MS Sans Serif"), 11);
}
// The status bar is at the bottom: only that band is searched.
constexpr int kBand = 40;

void Say(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

QImage DrawnPanel(const QString& text) {
  QWidget holder;
  holder.setFont(WindowFont());
  auto* label = new QLabel(text, &holder);
  label->setFixedSize(kPanelWidth, kPanelHeight);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return label->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QApplication::arguments();
  args.removeFirst();
  QString saveFolder;
  if (const qsizetype at = args.indexOf(QStringLiteral("--save"));
      at >= 0 && at + 1 < args.size()) {
    saveFolder = args.at(at + 1);
    args.remove(at, 2);
  }
  bool isNumber = false;
  const WId window = args.isEmpty() ? 0 : args.first().toULongLong(&isNumber);
  if (args.size() != 2 || !isNumber) {
    Say(QStringLiteral("usage: vexil_x11_panel WINDOW TEXT [--save FOLDER]"));
    return 2;
  }
  const QString text = args.at(1);
  const QImage screen =
      QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(
          QImage::Format_RGB32);
  if (screen.isNull()) {
    Say(QStringLiteral("could not grab window %1").arg(args.first()));
    return 1;
  }
  const QImage panel = DrawnPanel(text);
  const std::optional<vexil::x11::Placement> closest =
      vexil::x11::Closest(screen, panel, std::max(0, screen.height() - kBand));
  if (!saveFolder.isEmpty()) {
    screen.save(saveFolder + QStringLiteral("/panel-grabbed.png"));
    panel.save(saveFolder + QStringLiteral("/panel-expected.png"));
    if (closest) {
      screen.copy(QRect(closest->at, panel.size()))
          .save(saveFolder + QStringLiteral("/panel-closest.png"));
    }
  }
  if (closest && closest->differences == 0) {
    std::printf("\"%s\" shown at %d,%d\n", text.toUtf8().constData(), closest->at.x(),
                closest->at.y());
    return 0;
  }
  QString nearest;
  if (closest) {
    nearest = QStringLiteral("; closest at %1,%2, where %3 of its %4 pixels differ")
                  .arg(closest->at.x())
                  .arg(closest->at.y())
                  .arg(closest->differences)
                  .arg(panel.width() * panel.height());
  }
  Say(QStringLiteral("no status panel shows \"%1\"%2").arg(text, nearest));
  return 1;
}
