// The page's row count at every window height: the three columns show the same rows, and the keys,
// select-all, copy and text entry all work on that page.
#include <QScrollBar>

#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/modal_answer.h"
#include "ui/main/page_layout.h"

namespace vexil::testing {
namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

struct HeightCase {
  const char* name;
  bool wideText;  // a table whose texts give the text column its horizontal scroll bar
};

class TForm1PageHeight : public Form1Fixture, public ::testing::WithParamInterface<HeightCase> {
 protected:
  void SetUp() override {
    Form1Fixture::SetUp();
    bytes_ = Letters(200 * 16);
    if (GetParam().wideText) {
      std::string table = "41=ABCDEFGHIJKLMNOPQRST\r\n";
      for (char c = 'a'; c <= 'z'; ++c)
        table += HexText(static_cast<unsigned char>(c), 2) + "=" + c + "\r\n";
      WriteFile(QStringLiteral("rom.tbl"), table);
    }
    Open(WriteRom(QStringLiteral("rom.bin"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
    Hex().setFocus();
  }

  void SetHeight(int height) { SetSize(Form().width(), height); }
  void SetSize(int width, int height) {
    Form().resize(width, height);
    Settle();
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&Hex(), key, modifiers);
  }
  // Top and bottom (exclusive) of a grid's row, and of the part of the grid that shows rows, in
  // the window.
  int RowTop(StringGrid& grid, int row) {
    return grid.viewport()->mapTo(form_.get(), grid.CellRect(0, row).topLeft()).y();
  }
  int RowBottom(StringGrid& grid, int row) { return RowTop(grid, row) + grid.DefaultRowHeight(); }
  int ShownBottom(StringGrid& grid) {
    return grid.viewport()->mapTo(form_.get(), QPoint(0, grid.viewport()->height())).y();
  }
  // The rows the window has room for under the menu: the columns' whole height, less TEXT's
  // scroll bar while it shows.
  int RowsWithRoom() {
    const QScrollBar* bar = Text().horizontalScrollBar();
    const int room = Form().centralWidget()->height() - (bar->isVisible() ? bar->height() : 0);
    return std::min(room / Text().DefaultRowHeight(), kTextRows);
  }
  // The three columns show the page's rows, each whole, in line with TEXT's.
  void ExpectColumnsAgree(const std::string& where) {
    SCOPED_TRACE(where);
    const int rows = PageRows();
    ASSERT_GT(rows, 2);
    EXPECT_EQ(rows, RowsWithRoom()) << "a row the window has room for is left out";
    EXPECT_EQ(Text().geometry().height(), Form().centralWidget()->height())
        << "TEXT fills the window's height";
    EXPECT_EQ(Hex().RowCount(), rows);
    EXPECT_EQ(Adres().RowCount(), rows);
    EXPECT_EQ(Hex().VisibleRowCount(), rows);
    EXPECT_EQ(Adres().VisibleRowCount(), rows);
    EXPECT_EQ(Form().Scroll->maximum(), 200 - rows);
    for (int row = 0; row < rows; ++row) {
      for (StringGrid* grid : {&Hex(), &Adres()}) {
        EXPECT_EQ(RowTop(*grid, row), RowTop(Text(), row))
            << grid->objectName().toStdString() << " row " << row;
      }
    }
    for (StringGrid* grid : {&Hex(), &Adres(), &Text()}) {
      EXPECT_LE(RowBottom(*grid, rows - 1), ShownBottom(*grid))
          << grid->objectName().toStdString() << " cuts the last row";
    }
    // The page's last line shows the row its address names.
    Form().Scroll->setValue(3);
    Settle();
    EXPECT_EQ(Adres().Cell(0, rows - 1), QString::fromLatin1(HexText((3 + rows - 1) * 16, 3)));
    const std::size_t last = static_cast<std::size_t>(3 + rows - 1) * 16;
    EXPECT_EQ(HexRow(rows - 1), HexOf(bytes_, last, last + 16));
    EXPECT_FALSE(Text().Cell(0, rows - 1).isEmpty());
    Form().Scroll->setValue(0);
  }

  std::vector<std::uint8_t> bytes_;
};

// Two full periods of the row height, so every remainder of the height is met.
constexpr int kFirstHeight = 300;
constexpr int kLastHeight = 300 + 2 * 18 + 1;

TEST_P(TForm1PageHeight, ThreeColumnsShowThePagesRowsWholeAndInLine) {
  for (int height = kFirstHeight; height <= kLastHeight; ++height) {
    SetHeight(height);
    EXPECT_EQ(Text().horizontalScrollBar()->isVisible(), GetParam().wideText) << height;
    ExpectColumnsAgree(std::to_string(height));
  }
}

// Every remainder of the height at several widths, the design-time one among them, and small
// windows, where a row lost is most of the page.
TEST_P(TForm1PageHeight, ThePageIsEveryRowTheWindowHasRoomForAtAnySize) {
  for (const int width : {578, 640, 1000}) {
    for (int height = 180; height <= 180 + 18; ++height) {
      SetSize(width, height);
      ExpectColumnsAgree(std::to_string(width) + "x" + std::to_string(height));
    }
  }
}

// From a window with a few rows to a tall one; a step of 7 meets every remainder of the row
// height on the way.
TEST_P(TForm1PageHeight, SmallToTallWindowsShowThePageInAllThreeColumns) {
  for (int height = 150; height <= 900; height += 7) {
    SetSize(578, height);
    ExpectColumnsAgree(std::to_string(height));
  }
}

TEST_P(TForm1PageHeight, TheDesignWidthAt200PixelsShowsNineRows) {
  SetSize(578, 200);
  ExpectColumnsAgree("578x200");
  // TEXT's scroll bar, when the texts are wide, takes its height from the rows.
  EXPECT_EQ(PageRows(), GetParam().wideText ? RowsWithRoom() : 9);
  if (!GetParam().wideText) {
    EXPECT_EQ(Hex().VisibleRowCount(), 9);
  }
}

TEST_P(TForm1PageHeight, KeysAndSelectAllMoveByThePage) {
  for (int height = kFirstHeight; height <= kLastHeight; ++height) {
    SetHeight(height);
    const int rows = PageRows();
    const int last = rows - 1;

    // Down in the last line scrolls one row; the cursor stays in that line.
    Form().Scroll->setValue(0);
    ClickCell(Hex(), 3, last);
    Press(Qt::Key_Down);
    EXPECT_EQ(Form().Scroll->value(), 1) << height;
    EXPECT_EQ(Hex().CurrentCell(), QPoint(3, last)) << height;
    EXPECT_EQ(Form().CursorOffset(), PageLayout::Offset(0, rows, 3)) << height;

    // Page Down and Page Up move by a whole page.
    Form().Scroll->setValue(0);
    Press(Qt::Key_PageDown);
    EXPECT_EQ(Form().Scroll->value(), rows) << height;
    Press(Qt::Key_PageUp);
    EXPECT_EQ(Form().Scroll->value(), 0) << height;

    // Select-all takes every line of the page, and the copy every byte of it.
    ClickCell(Hex(), 0, 0);
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Hex().Selection(), (GridRect{0, 0, 15, last})) << height;
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Form().CopyBuffer(),
              HexOf(bytes_, 0, static_cast<std::size_t>(rows) * 16).toStdString())
        << height;
  }
}

TEST_P(TForm1PageHeight, TextEntryInTheLastLineLeavesTheCursorAfterTheText) {
  for (int height = kFirstHeight; height <= kLastHeight; height += 2) {
    SetHeight(height);
    const int last = PageRows() - 1;
    // Near the image's end, where the page cannot scroll all the way.
    for (const int position : {10, Form().Scroll->maximum() - 2}) {
      Form().Scroll->setValue(position);
      ClickCell(Hex(), 13, last);
      const std::uint64_t start = Form().CursorOffset();
      script_.ExpectModal(QStringLiteral("FText"), [this](QDialog& form) {
        return AnswerAsUser(form, [&](QDialog&) {
          TypeText(FText().Pisz, QStringLiteral("bcdefghijklmnopqrs"));
          QTest::keyClick(FText().Pisz, Qt::Key_Return);
        });
      });
      Press(Qt::Key_A);  // 19 bytes in all
      EXPECT_EQ(Form().CursorOffset(), start + 19) << height << " at " << position;
      EXPECT_EQ(Hex().CurrentCell(),
                QPoint(form_->Model().Cursor().col, form_->Model().Cursor().line));
      EXPECT_LE(form_->Model().Cursor().line, last) << height;
      rom_.WriteBytes(0, bytes_.data(), bytes_.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, TForm1PageHeight,
                         ::testing::Values(HeightCase{"NarrowText", false},
                                           HeightCase{"WideText", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexil::testing
