// What Qt draws for a text in the text column's font, for the real-X test to hold the window to.
//
//   vexil_x11_probe glyphs TEXT...
//     Lays each text out in the text column's font and fails when a character has no glyph in any
//     font that Qt falls back to; prints the faces that drew it.
//   vexil_x11_probe find WINDOW TEXT... [--save FOLDER]
//     Grabs the X window WINDOW (a decimal id, as xdotool gives it; or reads a picture of one that
//     --save left) and looks in it for each text drawn as the text column draws a cell: black on
//     white, one pixel in from the cell's top left, clipped to a cell of the grid's row height.
//     Fails naming every text it cannot find, and where it came closest.
//
// Run it on the same display as the program, so that both take the same fonts and font options.
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QScreen>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "tests/x11/pixel_match.h"
#include "widgets/fonts.h"

namespace {

// The text column's font and row height, as the main window sets them up.
using vexil::TextColumnFont;
using vexil::x11::Closest;
using vexil::x11::Placement;
constexpr int kRowHeight = 18;

void Say(const QString& text) {
  std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// --- glyphs ----------------------------------------------------------------------------------

bool CheckGlyphs(const QString& text) {
  QTextLayout layout(text, TextColumnFont());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  bool complete = true;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QString face = run.rawFont().familyName();
    if (!faces.contains(face)) faces.append(face);
    // Glyph 0 is the face's "missing glyph" box.
    if (run.glyphIndexes().contains(0)) complete = false;
  }
  if (!complete) {
    Say(QStringLiteral("no font draws every character of \"%1\" (tried: %2)")
            .arg(text, faces.join(QStringLiteral(", "))));
    return false;
  }
  std::printf("%s: %s\n", text.toUtf8().constData(),
              faces.join(QStringLiteral(", ")).toUtf8().constData());
  return true;
}

// --- find ------------------------------------------------------------------------------------

// How a text reaches the screen: laid out at each paint, or laid out once and drawn from the
// layout (QStaticText), as a grid that caches its texts does. The two may place a glyph's edge
// differently by a grey level or a pixel, and the window may use either.
enum class Drawing { Text, StaticText };

// The cell as the grid paints it, cut to the pixels the text inked; a null image for a text that
// inks nothing.
QImage DrawnCell(const QString& text, Drawing drawing) {
  const QFont font = TextColumnFont();
  const QFontMetrics metrics(font);
  const QRect cell(0, 0, metrics.horizontalAdvance(text) + 12, kRowHeight);
  QImage image(cell.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setClipRect(cell);
    if (drawing == Drawing::Text) {
      painter.drawText(QPoint(1, 1 + metrics.ascent()), text);
    } else {
      QStaticText laidOut(text);
      laidOut.setTextFormat(Qt::PlainText);
      laidOut.prepare(QTransform(), font);
      painter.drawStaticText(QPoint(1, 1), laidOut);
    }
  }
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0xFFFFFF) != 0xFFFFFF) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink.isNull() ? QImage() : image.copy(ink);
}

int RunFind(const QStringList& args) {
  QStringList texts = args;
  QString saveFolder;
  if (const qsizetype at = texts.indexOf(QStringLiteral("--save"));
      at >= 0 && at + 1 < texts.size()) {
    saveFolder = texts.at(at + 1);
    texts.remove(at, 2);
  }
  if (texts.size() < 2) {
    Say(QStringLiteral("usage: vexil_x11_probe find WINDOW TEXT... [--save FOLDER]"));
    return 2;
  }
  // A window id, or a picture saved by an earlier run, to look into again.
  const QString source = texts.takeFirst();
  bool isNumber = false;
  const WId window = source.toULongLong(&isNumber);
  const QImage screen =
      (isNumber ? QGuiApplication::primaryScreen()->grabWindow(window).toImage() : QImage(source))
          .convertToFormat(QImage::Format_RGB32);
  if (screen.isNull()) {
    Say(QStringLiteral("could not grab or read %1").arg(source));
    return 1;
  }
  if (!saveFolder.isEmpty()) screen.save(saveFolder + QStringLiteral("/grabbed.png"));

  int missing = 0;
  for (qsizetype i = 0; i < texts.size(); ++i) {
    QImage cell;
    std::optional<Placement> closest;
    for (const Drawing drawing : {Drawing::StaticText, Drawing::Text}) {
      const QImage drawn = DrawnCell(texts.at(i), drawing);
      if (drawn.isNull()) {
        Say(QStringLiteral("\"%1\" inks nothing to look for").arg(texts.at(i)));
        return 2;
      }
      const auto found = Closest(screen, drawn);
      if (!found) continue;
      if (!closest || found->differences < closest->differences) {
        closest = found;
        cell = drawn;
      }
      if (closest->differences == 0) break;
    }
    if (cell.isNull()) cell = DrawnCell(texts.at(i), Drawing::StaticText);
    if (!saveFolder.isEmpty()) cell.save(saveFolder + QStringLiteral("/expected-%1.png").arg(i));
    if (closest && closest->differences == 0) {
      std::printf("\"%s\" drawn at %d,%d\n", texts.at(i).toUtf8().constData(), closest->at.x(),
                  closest->at.y());
      continue;
    }
    ++missing;
    QString nearest;
    if (closest) {
      if (!saveFolder.isEmpty()) {
        screen.copy(QRect(closest->at, cell.size()))
            .save(saveFolder + QStringLiteral("/closest-%1.png").arg(i));
      }
      nearest = QStringLiteral("; closest at %1,%2, where %3 of its %4 pixels differ")
                    .arg(closest->at.x())
                    .arg(closest->at.y())
                    .arg(closest->differences)
                    .arg(cell.width() * cell.height());
    }
    Say(QStringLiteral("the window does not show \"%1\" as Qt draws it in the text column's font%2")
            .arg(texts.at(i), nearest));
  }
  return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QStringList args = QGuiApplication::arguments();
  args.removeFirst();
  const QString command = args.isEmpty() ? QString() : args.takeFirst();
  if (command == QStringLiteral("glyphs") && !args.isEmpty()) {
    bool all = true;
    for (const QString& text : args) all = CheckGlyphs(text) && all;
    return all ? 0 : 1;
  }
  if (command == QStringLiteral("find")) return RunFind(args);
  Say(QStringLiteral(
      "usage: vexil_x11_probe glyphs TEXT... | find WINDOW TEXT... [--save FOLDER]"));
  return 2;
}
