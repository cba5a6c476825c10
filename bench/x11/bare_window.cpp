// The baseline of the key-to-screen measurement: a bare Qt window that draws a page of 18 lines
// of text and, on each key press, moves the page on and draws it again, as a plain text view
// does. Nothing but the text is drawn, so what it takes is Qt's own way from a key to the screen.
//
//   vexil_x11_bare_window [TITLE]   (the title to find it by: "vexil bare window" if none)
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QString>
#include <QWidget>

namespace {

constexpr int kLines = 18;
constexpr int kLineHeight = 18;

class BareWindow : public QWidget {
 public:
  BareWindow() {
    setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // The main window's first size, so that both windows hand the server as many pixels.
    resize(578, 374);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    page_ += event->key() == Qt::Key_Down ? 1 : kLines;
    update();
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    for (int line = 0; line < kLines; ++line) {
      const unsigned offset = static_cast<unsigned>((page_ + line) * 16);
      QString text = QStringLiteral("%1 ").arg(offset, 8, 16, QLatin1Char('0')).toUpper();
      for (unsigned b = 0; b < 16; ++b) {
        text += QStringLiteral(" %1").arg((offset + b * 7) & 0xFF, 2, 16, QLatin1Char('0'));
      }
      text += QStringLiteral("  line %1 of the page").arg(page_ + line);
      painter.drawText(4, (line + 1) * kLineHeight, text);
    }
  }

 private:
  int page_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  BareWindow window;
  window.setWindowTitle(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral("vexil bare window"));
  window.show();
  return app.exec();
}
