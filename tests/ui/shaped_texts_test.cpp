// The text column's layouts: the width it grows to and the pixels it draws must be those of Qt's
// own text drawing, for the scripts a translator's tables hold.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <vector>

#include "ui/main/shaped_texts.h"
#include "widgets/fonts.h"

namespace vexil {
namespace {

const QStringList& Texts() {
  static const QStringList texts = {
      QStringLiteral("####Dzień dobry, świecie!###"),
      QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ"),
      QStringLiteral("  spaces at both ends  "),
      QStringLiteral("<$0A>tekst<#nazwa><!kod>"),
      QStringLiteral("こんにちは、世界。カタカナ"),
      QStringLiteral("勇者はドラゴンを倒した!HP 100"),
      QStringLiteral("W"),
      QString(200, QLatin1Char('m')),
  };
  return texts;
}

// The text column's font and the same face shaped in full, at a few heights.
std::vector<QFont> Fonts() {
  std::vector<QFont> fonts;
  for (const int pixels : {11, 13, 16}) {
    QFont font = TextColumnFont();
    font.setPixelSize(pixels);
    fonts.push_back(font);
    fonts.push_back(NamedFont(QStringLiteral("Microsoft Sans Serif"), pixels));
  }
  return fonts;
}

TEST(ShapedTexts, WidthsAreThoseOfTheFontMetrics) {
  for (const QFont& font : Fonts()) {
    const int pixels = font.pixelSize();
    ShapedTexts shaped;
    shaped.Follow(font);
    const QFontMetrics metrics(font);
    for (const QString& text : Texts()) {
      EXPECT_EQ(shaped.Get(text).width, metrics.horizontalAdvance(text))
          << text.toStdString() << " at " << pixels;
    }
  }
}

// Inside the cell, the same pixels as Qt's own drawing of the text; nothing outside it.
TEST(ShapedTexts, DrawsWhatQtsTextDrawingDraws) {
  for (const QFont& font : Fonts()) {
    ShapedTexts shaped;
    shaped.Follow(font);
    for (const QString& text : Texts()) {
      const QRect cell(5, 18, 3000, 18);
      QImage ours(3010, 40, QImage::Format_ARGB32_Premultiplied);
      QImage qts(ours.size(), ours.format());
      ours.fill(Qt::white);
      qts.fill(Qt::white);
      {
        QPainter painter(&ours);
        painter.setFont(font);
        painter.setPen(Qt::black);
        shaped.Draw(painter, text, cell);
      }
      {
        QPainter painter(&qts);
        painter.setFont(font);
        painter.setPen(Qt::black);
        QStaticText statik(text);
        statik.setTextFormat(Qt::PlainText);
        painter.drawStaticText(cell.topLeft() + QPoint(1, 1), statik);
      }
      int differ = 0;
      QRect where;
      for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
          // Below the cell, Qt's drawing lets a fallback font's glyph spill into the next row.
          const bool differs = cell.contains(x, y) ? ours.pixel(x, y) != qts.pixel(x, y)
                                                   : ours.pixel(x, y) != qRgb(255, 255, 255);
          if (differs) {
            ++differ;
            where = where.united(QRect(x, y, 1, 1));
          }
        }
      }
      EXPECT_EQ(differ, 0) << text.toStdString() << " differs in " << where.x() << "," << where.y()
                           << " " << where.width() << "x" << where.height();
    }
  }
}

TEST(ShapedTexts, ATextTooWideForItsCellIsClippedToIt) {
  const QFont font = NamedFont(QStringLiteral("Microsoft Sans Serif"), 13);
  ShapedTexts shaped;
  shaped.Follow(font);
  QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  const QRect cell(10, 18, 40, 18);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    shaped.Draw(painter, QString(30, QLatin1Char('W')), cell);
  }
  bool inkInside = false;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) == QColor(Qt::white)) continue;
      EXPECT_TRUE(cell.contains(x, y)) << x << "," << y;
      inkInside = true;
    }
  }
  EXPECT_TRUE(inkInside);
}

TEST(ShapedTexts, AnotherFontLaysTheTextsOutAgain) {
  ShapedTexts shaped;
  const QString text = QStringLiteral("Dzień dobry");
  shaped.Follow(NamedFont(QStringLiteral("Microsoft Sans Serif"), 11));
  const int small = shaped.Get(text).width;
  shaped.Follow(NamedFont(QStringLiteral("Microsoft Sans Serif"), 22));
  EXPECT_GT(shaped.Get(text).width, small);
}

// Many pages' worth of new texts push out the ones not used since, never one in use: the page on
// view is not laid out again however far the read-ahead goes.
TEST(ShapedTexts, TextsInUseOutliveManyPagesOfNewOnes) {
  ShapedTexts shaped;
  shaped.Follow(TextColumnFont());
  const QStringList page = {QStringLiteral("Zażółć"), QStringLiteral("gęślą"),
                            QStringLiteral("jaźń")};
  for (const QString& text : page) shaped.Get(text);
  const QString unused = QStringLiteral("used once");
  shaped.Get(unused);
  for (int i = 0; i < 20000; ++i) {
    shaped.Get(QString::number(i));
    if (i % 500 == 0) {
      for (const QString& text : page) shaped.Get(text);
    }
  }
  const long long made = shaped.Made();
  for (const QString& text : page) {
    EXPECT_TRUE(shaped.Has(text)) << text.toStdString();
    EXPECT_GT(shaped.Get(text).width, 0);
  }
  EXPECT_EQ(shaped.Made(), made);
  EXPECT_FALSE(shaped.Has(unused));
  shaped.Get(unused);
  EXPECT_EQ(shaped.Made(), made + 1);
}

}  // namespace
}  // namespace vexil
