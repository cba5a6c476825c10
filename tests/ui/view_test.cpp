#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>

#include <functional>
#include <random>

#include "table/table_file.h"
#include "tests/support/real_tables.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "ui/main/page_layout.h"

namespace vexil::testing {
namespace {

// Handling one event can post others, as when a resize leads to a new layout and that to a
// repaint, so a single pass may not be enough.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// --- pages at row and page boundaries --------------------------------------------------

struct SizeCase {
  const char* name;
  bool pageRelative;  // the size counts whole pages of the window's rows
  int rows;           // whole rows, added to the page's rows when relative
  int extra;          // bytes past the whole rows
};

class TForm1Pages : public Form1Fixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TForm1Pages, LastPageShowsTheLastBytesAndNothingPastThem) {
  const SizeCase& c = GetParam();
  const int pageRows = PageRows();
  // With 20 rows to a page, PageLessOneByte gives 19 rows and 15 bytes: 19 * 16 + 15 = 319, one
  // short of the full 320.
  const int wholeRows = c.pageRelative ? pageRows + c.rows : c.rows;
  const auto size = static_cast<std::size_t>(wholeRows * 16 + c.extra);
  const auto bytes = Letters(size);
  Open(WriteRom(QStringLiteral("rom.bin"), bytes));
  ASSERT_TRUE(Form().FileOpen());

  // Rounds up, so a started row counts: 17 bytes make 2 rows, and 0 bytes make none.
  const int romRows = static_cast<int>((size + 15) / 16);
  // The largest position puts the image's last row on the window's last line. An image that fits
  // on one page cannot scroll, hence the floor of 0.
  const int expectedMax = std::max(romRows - pageRows, 0);
  EXPECT_EQ(Form().Scroll->maximum(), expectedMax);
  Form().Scroll->setValue(Form().Scroll->maximum());
  EXPECT_EQ(Form().Scroll->value(), expectedMax);
  EXPECT_EQ(Hex().RowCount(), pageRows);

  // Addresses are as wide as the size needs, not the last offset: an image of 0x100 bytes ends at
  // FF but takes three digits.
  const int digits = HexDigitCount(static_cast<std::uint32_t>(size));
  for (int line = 0; line < pageRows; ++line) {
    const int romRow = expectedMax + line;
    const std::size_t begin = static_cast<std::size_t>(romRow) * 16;
    // The whole line lies past the image, which happens only when the image is shorter than the
    // page. All three columns must then be blank, the address included.
    if (begin >= size) {
      EXPECT_EQ(HexRow(line), QString()) << line;
      EXPECT_EQ(Adres().Cell(0, line), QString()) << line;
      EXPECT_EQ(Text().Cell(0, line), QString()) << line;
      continue;
    }
    // The last row may be partial, so its end is cut to the size and the hex cells after it must
    // be empty.
    const std::size_t end = std::min(begin + 16, size);
    EXPECT_EQ(HexRow(line), HexOf(bytes, begin, end)) << line;
    for (int col = static_cast<int>(end - begin); col < 16; ++col)
      EXPECT_EQ(Hex().Cell(col, line), QString());
    EXPECT_EQ(Adres().Cell(0, line), QString::fromLatin1(HexText(begin, digits))) << line;
    EXPECT_EQ(Text().Cell(0, line),
              QString::fromLatin1(reinterpret_cast<const char*>(bytes.data() + begin),
                                  static_cast<int>(end - begin)))
        << line;
  }
  if (size == 0) {
    // An empty image has no last offset, and size - 1 would wrap around, so it is handled apart.
    EXPECT_EQ(Form().StatusText(1), QString());
  } else {
    EXPECT_EQ(Form().StatusText(1), QString::fromLatin1(HexText(size - 1, digits)));
    // The last line that holds bytes is the image's last row.
    const int lastLine = romRows - 1 - expectedMax;
    EXPECT_NE(HexRow(lastLine), QString());
    if (lastLine + 1 < pageRows) {
      EXPECT_EQ(HexRow(lastLine + 1), QString());
    }
  }
}

// The sizes sit on both sides of each boundary. PageLessOneByte and Page still fit, with a scroll
// maximum of 0; PageAndOneByte is the first that scrolls, by one row.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TForm1Pages,
    ::testing::Values(SizeCase{"Empty", false, 0, 0}, SizeCase{"OneByte", false, 0, 1},
                      SizeCase{"OneRowLessOneByte", false, 0, 15}, SizeCase{"OneRow", false, 1, 0},
                      SizeCase{"OneRowAndOneByte", false, 1, 1},
                      SizeCase{"PageLessOneByte", true, -1, 15}, SizeCase{"Page", true, 0, 0},
                      SizeCase{"PageAndOneByte", true, 0, 1},
                      SizeCase{"PageAndHalfARow", true, 0, 8},
                      SizeCase{"ThreePagesAndSevenBytes", true, 80, 7}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST(ViewAddressWidth, OneMebibyteImageHasSixDigitAddresses) {
  // The address width follows the image size, not its last offset.
  EXPECT_EQ(HexDigitCount(0x100000), 6);
  // The last offset alone would need five digits; the size 0x100000 needs six, so a zero goes in
  // front.
  EXPECT_EQ(HexText(0x100000 - 1, 6), "0FFFFF");
}

using TForm1Paging = Form1Fixture;

TEST_F(TForm1Paging, MebibyteImageShowsSixDigitsAndItsTailRow) {
  const auto bytes = Letters(0x100008);
  Open(WriteRom(QStringLiteral("big.bin"), bytes));
  EXPECT_EQ(Form().StatusText(1), QStringLiteral("100007"));
  EXPECT_EQ(Adres().Cell(0, 1), QStringLiteral("000010"));
  // The 8 bytes past the mebibyte start one more row: 0x10000 full rows and the tail make 0x10001.
  EXPECT_EQ(Form().Scroll->maximum(), 0x10001 - PageRows());
  Form().Scroll->setValue(Form().Scroll->maximum());
  const int last = PageRows() - 1;
  EXPECT_EQ(Adres().Cell(0, last), QStringLiteral("100000"));
  EXPECT_EQ(HexRow(last), HexOf(bytes, 0x100000, 0x100008));
}

TEST_F(TForm1Paging, ScrollingRefillsAllColumnsAndShowsThePosition) {
  const auto bytes = Letters(0x1000);
  Open(WriteRom(QStringLiteral("rom.bin"), bytes));
  for (int position : {1, 7, 200, 0}) {
    Form().Scroll->setValue(position);
    EXPECT_EQ(Form().Model().TopRow(), position);
    EXPECT_EQ(Adres().Cell(0, 0), QString::fromLatin1(HexText(position * 16u, 4)));
    EXPECT_EQ(HexRow(2), HexOf(bytes, (position + 2) * 16u, (position + 3) * 16u));
    EXPECT_EQ(Text().Cell(0, 2).toLatin1(),
              QByteArray(reinterpret_cast<const char*>(bytes.data()) + (position + 2) * 16, 16));
    EXPECT_EQ(Form().StatusText(0),
              QStringLiteral("Poz: ") + QString::fromLatin1(HexText(position * 16u, 4)));
  }
}

TEST_F(TForm1Paging, ResizingChangesTheRowsAndTheScrollRange) {
  const auto bytes = Letters(0x1000);
  Open(WriteRom(QStringLiteral("rom.bin"), bytes));
  const int before = PageRows();
  // Starts at the bottom, so that the lower maximum after growing has to pull the position along.
  Form().Scroll->setValue(Form().Scroll->maximum());
  // A grid row is 18 pixels high, so 72 more pixels must give exactly four more rows.
  Form().resize(Form().width(), Form().height() + 4 * 18);
  Settle();
  const int after = PageRows();
  ASSERT_EQ(after, before + 4);
  EXPECT_EQ(Hex().RowCount(), after);
  EXPECT_EQ(Adres().RowCount(), after);
  // The image has 0x1000 / 16 = 256 rows.
  EXPECT_EQ(Form().Scroll->maximum(), 256 - after);
  // The position followed the lower maximum, and the last line still shows the last row.
  EXPECT_EQ(Form().Scroll->value(), 256 - after);
  EXPECT_EQ(Adres().Cell(0, after - 1), QStringLiteral("0FF0"));
  EXPECT_EQ(HexRow(after - 1), HexOf(bytes, 0xFF0, 0x1000));
  EXPECT_EQ(Text().Cell(0, after - 1).size(), 16);

  // Eight rows less after four more leaves four fewer than at the start.
  Form().resize(Form().width(), Form().height() - 8 * 18);
  Settle();
  EXPECT_EQ(PageRows(), before - 4);
  EXPECT_EQ(Hex().RowCount(), before - 4);
  EXPECT_EQ(Form().Scroll->maximum(), 256 - (before - 4));
}

TEST_F(TForm1Paging, LeftPanelKeepsItsWidthAndTheTextColumnTakesTheRest) {
  // Where a widget stands in the columns' area.
  auto inColumns = [this](QWidget& widget) {
    return QRect(widget.mapTo(Form().centralWidget(), QPoint(0, 0)), widget.size());
  };
  for (const QSize size :
       {QSize(578, 374), QSize(800, 374), QSize(400, 374), QSize(578, 200), QSize(800, 700)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    Form().resize(size);
    Settle();
    const QRect area = Form().centralWidget()->rect();
    // TEXT takes the window's whole height and all the width the panel leaves.
    EXPECT_EQ(Text().geometry(), QRect(381, 0, area.width() - 381, area.height()));
    // The panel keeps its width; its frame and margins stand outside the area, above and below,
    // so that the grids and the scroll bar inside take exactly TEXT's band.
    const QRect panel = Form().LeftPanel->geometry();
    EXPECT_EQ(panel.left(), 0);
    EXPECT_EQ(panel.width(), 381);
    EXPECT_LT(panel.top(), 0);
    EXPECT_GT(panel.bottom(), area.bottom());
    for (QWidget* inside : {static_cast<QWidget*>(&Hex()), static_cast<QWidget*>(&Adres()),
                            static_cast<QWidget*>(Form().Scroll)}) {
      const QRect r = inColumns(*inside);
      EXPECT_EQ(r.top(), 0) << inside->objectName().toStdString();
      EXPECT_EQ(r.height(), area.height()) << inside->objectName().toStdString();
      EXPECT_LE(r.right(), 380) << inside->objectName().toStdString();
    }
    EXPECT_EQ(Hex().width(), 298);
    EXPECT_EQ(Adres().width(), 63);
  }
  // A window manager is asked not to go narrower than the panel.
  EXPECT_GE(Form().minimumSizeHint().width(), 381);
}

TEST_F(TForm1Paging, WindowTallerThanTheImageShowsWhatThereIs) {
  const auto bytes = Letters(0x30);
  Open(WriteRom(QStringLiteral("rom.bin"), bytes));
  Form().resize(Form().width(), Form().height() + 10 * 18);
  Settle();
  EXPECT_EQ(Form().Scroll->maximum(), 0);
  EXPECT_EQ(HexRow(2), HexOf(bytes, 0x20, 0x30));
  EXPECT_EQ(HexRow(3), QString());
}

TEST_F(TForm1Paging, TextColumnGrowsAndStaysWide) {
  const std::string table = "41=WWWWWWWWWWWWWWWWWWWW\r\n";
  const QString rom = WriteRom(QStringLiteral("wide.bin"), std::vector<std::uint8_t>(0x200, 'A'));
  // The table has the image's base name and is written before Open. The test names only the image,
  // yet expects the text to be decoded with this table.
  WriteFile(QStringLiteral("wide.tbl"), table);
  Open(rom);
  const int wide =
      QFontMetrics(Text().font()).horizontalAdvance(QString(16 * 20, QLatin1Char('W')));
  // Each byte 41 decodes to 20 letters W, so a row of 16 bytes is 320 letters wide, plus a margin
  // of 10 pixels.
  EXPECT_EQ(Text().ColWidth(0), wide + 10);
  // The scroll bar that came with the wide column may take a row: the page follows.
  EXPECT_EQ(Hex().RowCount(), PageRows());
  EXPECT_EQ(Form().Scroll->maximum(), 0x20 - PageRows());
  Open(WriteRom(QStringLiteral("narrow.bin"), Letters(0x200)));
  // The second image has much shorter rows, but the column keeps its width.
  EXPECT_EQ(Text().ColWidth(0), wide + 10);
}

TEST_F(TForm1Paging, RowsDecodingToNothingKeepTheRowsAligned) {
  std::vector<std::uint8_t> bytes(0x40, 'A');
  std::fill(bytes.begin() + 16, bytes.begin() + 32, 'B');
  const QString rom = WriteRom(QStringLiteral("gap.bin"), bytes);
  WriteFile(QStringLiteral("gap.tbl"), "41=\r\n42=b\r\n");
  Open(rom);
  EXPECT_EQ(Text().Cell(0, 0), QString());
  EXPECT_EQ(Text().Cell(0, 1), QString(16, QLatin1Char('b')));
  EXPECT_EQ(Text().Cell(0, 2), QString());
  EXPECT_EQ(Text().Cell(0, 3), QString());
}

// --- the red mark --------------------------------------------------------------------------

// The frame's four sides are red in TEXT's own painting.
void ExpectRedFrame(StringGrid& text, const std::array<int, 4>& r) {
  const QImage image = text.viewport()->grab().toImage();
  for (const QPoint corner : {QPoint(r[0], r[1]), QPoint(r[2] - 1, r[1]), QPoint(r[0], r[3] - 1),
                              QPoint(r[2] - 1, r[3] - 1), QPoint((r[0] + r[2]) / 2, r[1])}) {
    EXPECT_EQ(image.pixelColor(corner), QColor(Qt::red)) << corner.x() << "," << corner.y();
  }
  // Inside the frame is the text, not the frame.
  EXPECT_NE(image.pixelColor(r[0] + 1, r[1] + 1), QColor(Qt::red));
}

TEST_F(TForm1Paging, MarkFramesTheCursorBytesText) {
  Open(WriteRom(QStringLiteral("rom.bin"), Letters(0x100)));
  Settle();
  const QFontMetrics metrics(Text().font());
  // From the opening on, around the first byte's text.
  ASSERT_TRUE(Form().MarkRect().has_value());
  EXPECT_EQ(
      *Form().MarkRect(),
      (std::array<int, 4>{1, 0, metrics.horizontalAdvance(Text().Cell(0, 0).left(1)) + 3, 20}));

  ClickCell(Hex(), 3, 1);
  Settle();
  const int w1 = metrics.horizontalAdvance(QStringLiteral("QRS"));
  const int w2 = metrics.horizontalAdvance(QStringLiteral("T"));
  ASSERT_TRUE(Form().MarkRect().has_value());
  EXPECT_EQ(*Form().MarkRect(), (std::array<int, 4>{w1 + 1, 18, w1 + w2 + 3, 38}));
  ExpectRedFrame(Text(), *Form().MarkRect());
  EXPECT_EQ(Form().RowHexText(0, 3), "515253");
  EXPECT_EQ(Form().RowHexText(3, 3), "");

  ClickCell(Hex(), 5, 2);
  Settle();
  const int v1 = metrics.horizontalAdvance(QStringLiteral("GHIJK"));
  const int v2 = metrics.horizontalAdvance(QStringLiteral("L"));
  EXPECT_EQ(Form().Model().MarkCell(), (PageCell{5, 2}));
  ASSERT_TRUE(Form().MarkRect().has_value());
  EXPECT_EQ(*Form().MarkRect(), (std::array<int, 4>{v1 + 1, 36, v1 + v2 + 3, 56}));
  ExpectRedFrame(Text(), *Form().MarkRect());
  // The old frame is gone with the next paint.
  const QImage image = Text().viewport()->grab().toImage();
  EXPECT_NE(image.pixelColor(w1 + 1, 18), QColor(Qt::red));

  // Scrolling keeps the mark on the cursor's cell, and any repaint keeps it.
  Form().Scroll->setValue(3);
  Text().viewport()->repaint();
  ExpectRedFrame(Text(), *Form().MarkRect());

  // Nothing open, no mark.
  Form().Button2Click();
  EXPECT_FALSE(Form().MarkRect().has_value());
}

// Navy in even columns and blue in odd ones, whatever was painted before and in what order.
TEST_F(TForm1Paging, HexCellColoursAlternateByColumn) {
  Open(WriteRom(QStringLiteral("rom.bin"), Letters(0x100)));
  Settle();
  auto strongestBlue = [&](const QImage& image, int col, int row) {
    int best = 0;
    const QRect rect = Hex().CellRect(col, row);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (pixel.red() < 40 && pixel.green() < 40) best = std::max(best, pixel.blue());
      }
    }
    return best;
  };
  for (int round = 0; round < 3; ++round) {
    // A partial repaint of an odd number of cells first.
    for (int i = 0; i <= round; ++i) Hex().viewport()->repaint(Hex().CellRect(i, 0));
    const QImage image = Hex().viewport()->grab().toImage();
    for (const int row : {1, 2}) {
      for (const int col : {2, 3, 14, 15}) {
        const int blue = strongestBlue(image, col, row);
        if (col % 2 == 0) {
          EXPECT_LT(blue, 160) << col << "," << row;
          EXPECT_GT(blue, 90) << col << "," << row;
        } else {
          EXPECT_GT(blue, 200) << col << "," << row;
        }
      }
    }
  }
}

// Selected cells on the selection's colour with their digits, the focused cell and the others on
// the grid's own, at every row of the page.
TEST_F(TForm1Paging, HexCellsShowTheSelectionAndTheirDigits) {
  Open(WriteRom(QStringLiteral("rom.bin"), Letters(0x400)));
  Hex().setFocus();
  const QColor highlight = Hex().CellBackground({true, false});
  const QColor plain = Hex().CellBackground({});
  for (const int line : {0, PageRows() / 2, PageRows() - 1}) {
    Form().JumpTo(static_cast<std::uint32_t>((Form().Model().TopRow() + line) * 16 + 4), 3);
    Settle();
    const QImage image = Hex().viewport()->grab().toImage();
    const int row = Form().Model().Cursor().line;
    auto corner = [&](int col) { return image.pixelColor(Hex().CellRect(col, row).topLeft()); };
    auto inked = [&](int col) {
      const QRect r = Hex().CellRect(col, row);
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          const QColor p = image.pixelColor(x, y);
          if (p.blue() > p.red() + 60 && p != highlight) return true;
        }
      return false;
    };
    EXPECT_EQ(corner(3), plain) << line;
    EXPECT_EQ(corner(5), highlight) << line;
    EXPECT_EQ(corner(6), highlight) << line;
    EXPECT_EQ(corner(7), plain) << line;
    for (const int col : {3, 4, 5, 6, 7}) EXPECT_TRUE(inked(col)) << line << " col " << col;
  }
}

// Waiting for keys, the window lays out the pages before and after the one on view: a Page Down,
// a Page Up or a step then finds every new row laid out, at any page height. The rows it shows are
// those of the image all the same.
class TForm1ReadAhead : public Form1Fixture {
 protected:
  void Idle() {
    for (int i = 0; i < 1000 && Form().ReadingAhead(); ++i) QTest::qWait(1);
    ASSERT_FALSE(Form().ReadingAhead());
  }

  // Page keys, a step past the last line, then moves within the page, at many heights: none lays
  // out a text. `rowShown` checks a line of the page after each key, when given.
  void LaysOutNothingNewOnAnyKey(const std::function<void(int line, int row)>& rowShown) {
    for (const int height : {200, 237, 374, 451, 777}) {
      Form().resize(Form().width(), height);
      Settle();
      Form().Scroll->setValue(100);
      Idle();
      struct Step {
        Qt::Key key;
        int rows;  // how far the page moves
      };
      for (const Step step :
           {Step{Qt::Key_PageDown, PageRows()}, Step{Qt::Key_PageUp, -PageRows()},
            Step{Qt::Key_PageUp, -PageRows()}, Step{Qt::Key_Down, 1}, Step{Qt::Key_Up, 0},
            Step{Qt::Key_Right, 0}, Step{Qt::Key_Right, 0}, Step{Qt::Key_Left, 0}}) {
        if (step.key == Qt::Key_Down) {
          // The cursor to the last line first, so that the step moves the page.
          while (Form().Model().Cursor().line < PageRows() - 1) {
            QTest::keyClick(&Hex(), Qt::Key_Down);
          }
          Idle();
        }
        const int top = Form().Model().TopRow();
        const PageCell cursor = Form().Model().Cursor();
        const long long made = Form().TextLayouts().Made();
        QTest::keyClick(&Hex(), step.key);
        ASSERT_EQ(Form().Model().TopRow(), top + step.rows) << height;
        if (step.rows == 0) {
          ASSERT_NE(Form().Model().Cursor(), cursor) << height << " key " << step.key;
        }
        EXPECT_EQ(Form().TextLayouts().Made(), made) << "height " << height << ", key " << step.key;
        if (rowShown) {
          for (int line = 0; line < PageRows(); ++line) rowShown(line, top + step.rows + line);
        }
        Idle();
      }
    }
  }
};

// Waiting for keys, the window lays out the pages before and after the one on view and the mark
// where a key would take it: any key then finds its new rows laid out. The rows it shows are those
// of the image all the same.
TEST_F(TForm1ReadAhead, AnyKeyFindsItsRowsLaidOut) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(0x8000);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(0x21 + random() % 94);
  Open(WriteRom(QStringLiteral("rom.bin"), bytes));
  LaysOutNothingNewOnAnyKey([&](int line, int row) {
    ASSERT_EQ(Text().Cell(0, line).toLatin1(),
              QByteArray(reinterpret_cast<const char*>(bytes.data()) + row * 16, 16))
        << "line " << line;
  });
}

// The same with a Japanese game's UTF-8 table of 7,037 entries, keys partly in lowercase, over a
// script of two-byte kanji and one-byte kana: the kanji come from fallback fonts.
TEST_F(TForm1ReadAhead, AnyKeyFindsItsRowsLaidOutWithAJapaneseTable) {
  std::mt19937 random(5);
  std::vector<std::uint8_t> bytes(0x8000);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    if (random() % 4 == 0) {
      bytes[i] = static_cast<std::uint8_t>(0xA1 + random() % 63);  // half-width katakana
      bytes[i + 1] = static_cast<std::uint8_t>(0x21 + random() % 94);
    } else {
      bytes[i] = static_cast<std::uint8_t>(0x81 + random() % 31);  // a kanji's lead byte
      bytes[i + 1] = static_cast<std::uint8_t>(0x40 + random() % 63);
    }
  }
  WriteFile(QStringLiteral("game.tbl"), fixtures::JapaneseTable().FileText());
  Open(WriteRom(QStringLiteral("game.gb"), bytes));
  ASSERT_TRUE(Form().TableLoaded());
  ASSERT_EQ(tab_.Encoding, TextEncoding::Utf8);
  LaysOutNothingNewOnAnyKey({});
}

}  // namespace
}  // namespace vexil::testing
