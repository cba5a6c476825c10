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
// The grab goes through the X server's 24-bit visual, which may round a grey level.
constexpr int kChannelTolerance = 8;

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

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= kChannelTolerance &&
         std::abs(qGreen(a) - qGreen(b)) <= kChannelTolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= kChannelTolerance;
}

int DifferencesAt(const QImage& screen, const QImage& panel, int left, int top, int limit) {
  int differences = 0;
  for (int y = 0; y < panel.height(); ++y) {
    const auto* want = reinterpret_cast<const QRgb*>(panel.constScanLine(y));
    const auto* have = reinterpret_cast<const QRgb*>(screen.constScanLine(top + y)) + left;
    for (int x = 0; x < panel.width(); ++x) {
      if (!Near(want[x], have[x]) && ++differences >= limit) return differences;
    }
  }
  return differences;
}

struct Placement {
  QPoint at;
  int differences = 0;
};

std::optional<Placement> Closest(const QImage& screen, const QImage& panel) {
  std::optional<Placement> best;
  const int firstTop = std::max(0, screen.height() - kBand);
  for (int top = firstTop; top + panel.height() <= screen.height(); ++top) {
    for (int left = 0; left + panel.width() <= screen.width(); ++left) {
      const int limit = best ? best->differences : panel.width() * panel.height() + 1;
      const int differences = DifferencesAt(screen, panel, left, top, limit);
      if (differences < limit) best = Placement{QPoint(left, top), differences};
      if (best && best->differences == 0) return best;
    }
  }
  return best;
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
  const std::optional<Placement> closest = Closest(screen, panel);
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
