// "&Dodaj do tablicy..." through the real dialog 101, run modal to the application's window while
// the main window goes on taking input.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "resources/dialog_templates.h"
#include "table/tab.h"
#include "tests/support/real_tables.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/template_answer.h"
#include "ui/main/page_layout.h"
#include "widgets/cp1250.h"
#include "widgets/table_text.h"

namespace vexil::testing {
namespace {

class TForm1AddEntry : public Form1Fixture {
 protected:
  void SetUp() override {
    Form1Fixture::SetUp();
    // 81 40 41 42 ... in the first line, letters after it.
    bytes_ = Letters(static_cast<std::size_t>(PageRows() + 4) * 16);
    bytes_[0] = 0x81;
    bytes_[1] = 0x40;
    Open(WriteRom(QStringLiteral("game.gb"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
    Hex().setFocus();
  }

  // Cells `from` to `from + width - 1` of a line, selected left to right with Shift, so that the
  // cursor ends on the right edge; `fromRight` selects them from the right edge leftwards.
  void Select(int line, int from, int width, bool fromRight = false) {
    ClickCell(Hex(), fromRight ? from + width - 1 : from, line);
    for (int i = 1; i < width; ++i) {
      QTest::keyClick(&Hex(), fromRight ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
    }
    QApplication::processEvents();
  }

  // Dialog 101 comes up; the user's actions run in it.
  void ExpectDialog(std::function<void(TemplateDialog&)> actions) {
    script_.ExpectTemplateDialog(res::kAddEntryDialog, [actions](TemplateDialog& dialog) {
      return AnswerTemplateAsUser(dialog, actions);
    });
  }

  void Trigger() {
    Item("WstawtCtrlIns1")->trigger();
    QApplication::processEvents();
  }

  // The command offers `key` in the dialog, which is left with Escape.
  void ExpectKeyOffered(const std::string& key) {
    ExpectDialog([&](TemplateDialog& dialog) {
      EXPECT_EQ(dialog.ItemText(res::kAddEntryKey, 9), key);
      Key(dialog, Qt::Key_Escape);
    });
    Trigger();
    script_.VerifyDone();
    EXPECT_EQ(rDialog_->NewEntryKey(), key);
  }

  static QLineEdit& EditOf(TemplateDialog& dialog) {
    return *qobject_cast<QLineEdit*>(dialog.Item(res::kAddEntryText));
  }
  static QPushButton& ButtonOf(TemplateDialog& dialog, int id) {
    return *qobject_cast<QPushButton*>(dialog.Item(id));
  }
  // Keys go where the user's keys go: the focused control of the dialog.
  static void Key(TemplateDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, key, modifiers);
    QApplication::processEvents();
  }
  // A mnemonic clicks its button with a short animation: the click comes from a timer.
  static void Mnemonic(TemplateDialog& dialog, Qt::Key key) {
    Key(dialog, key, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.Ended(); }, 1000));
  }
  static void Type(TemplateDialog& dialog, const QString& text) {
    EditOf(dialog).setFocus();
    TypeText(&EditOf(dialog), text);
  }

  std::string LastText(int n) const { return std::string(tab_.Texts(n)[tab_.Count(n) - 1].view()); }

  std::vector<std::uint8_t> bytes_;
};

TEST_F(TForm1AddEntry, TwoBytesAndATextMakeAnEntryThatTheTextColumnShowsAtOnce) {
  Select(0, 0, 2, true);
  ASSERT_EQ(tab_.Count(2), 0u);
  ExpectDialog([&](TemplateDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dodaj znak lub DTE"));
    // The key is filled in as the dialog shows.
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.Item(res::kAddEntryKey))->text(),
              QStringLiteral("8140"));
    EXPECT_TRUE(dialog.isVisible());
    // The application's window is the disabled owner; the main window is not disabled.
    EXPECT_EQ(dialog.parentWidget(), application_.get());
    EXPECT_FALSE(application_->isEnabled());
    EXPECT_TRUE(Form().isEnabled());
    Type(dialog, QStringLiteral("ab"));
    QTest::mouseClick(&ButtonOf(dialog, res::kOk), Qt::LeftButton);
  });
  Trigger();
  EXPECT_EQ(rDialog_->NewEntryKey(), "8140");
  EXPECT_EQ(rDialog_->DialogOwner(), application_.get());
  ASSERT_EQ(tab_.Count(2), 1u);
  EXPECT_EQ(tab_.Keys(2)[0], "81|$40");
  EXPECT_EQ(tab_.Texts(2)[0], "ab");
  EXPECT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("abCD")))
      << Text().Cell(0, 0).toStdString();
  // The owner takes input again and the main window is brought forward.
  EXPECT_TRUE(application_->isEnabled());
  EXPECT_EQ(QApplication::activeWindow(), form_.get());
  EXPECT_EQ(rDialog_->ShownDialog(), nullptr);
}

TEST_F(TForm1AddEntry, EveryWayOfClosingAddsOrNotAndTheTextColumnIsDrawnAgain) {
  struct Case {
    const char* name;
    std::function<void(TemplateDialog&)> close;
    bool added;
  };
  const Case cases[] = {
      {"Dodaj",
       [](TemplateDialog& d) { QTest::mouseClick(&ButtonOf(d, res::kOk), Qt::LeftButton); }, true},
      {"Enter in the edit", [](TemplateDialog& d) { Key(d, Qt::Key_Return); }, true},
      {"keypad Enter", [](TemplateDialog& d) { Key(d, Qt::Key_Enter, Qt::KeypadModifier); }, true},
      {"Alt+D", [](TemplateDialog& d) { Mnemonic(d, Qt::Key_D); }, true},
      {"Anuluj",
       [](TemplateDialog& d) { QTest::mouseClick(&ButtonOf(d, res::kCancel), Qt::LeftButton); },
       false},
      {"Enter on Anuluj",
       [](TemplateDialog& d) {
         ButtonOf(d, res::kCancel).setFocus();
         Key(d, Qt::Key_Return);
       },
       false},
      {"Alt+A", [](TemplateDialog& d) { Mnemonic(d, Qt::Key_A); }, false},
      {"Escape", [](TemplateDialog& d) { Key(d, Qt::Key_Escape); }, false},
      {"close box", [](TemplateDialog& d) { d.close(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(1, 0, 1);  // 'Q' (0x51) at offset 16
    const std::size_t before = tab_.Count(1);
    ExpectDialog([&](TemplateDialog& dialog) {
      Type(dialog, QStringLiteral("q"));
      // Changed behind the page's back: only a redraw shows it.
      tab_.Texts(1)[0x52] = "*";
      c.close(dialog);
      EXPECT_TRUE(dialog.Ended());
    });
    Trigger();
    EXPECT_EQ(tab_.Count(1), before + (c.added ? 1 : 0));
    if (c.added) {
      EXPECT_EQ(tab_.Keys(1)[before], "51");
      EXPECT_EQ(LastText(1), "q");
    }
    // Entry 0x51 of the built-in table comes first, so the new entry changes nothing on view.
    EXPECT_TRUE(Text().Cell(0, 1).startsWith(QStringLiteral("Q*")))
        << Text().Cell(0, 1).toStdString();
    tab_.Texts(1)[0x52] = "R";
    EXPECT_TRUE(application_->isEnabled());
    EXPECT_EQ(rDialog_->ShownDialog(), nullptr);
  }
}

TEST_F(TForm1AddEntry, TheEditIsReadAsAtMost20CharactersInTheTablesEncoding) {
  struct Case {
    const char* name;
    QString typed;
    std::string stored;  // in the encoding the table is in afterwards
    TextEncoding encoding;
  };
  const std::string kanji20 = [] {
    std::string all;
    for (char32_t c = 0x4E00; c < 0x4E00 + 20; ++c) all += fixtures::Utf8Of(c);
    return all;
  }();
  const Case cases[] = {
      // Polish letters fit Windows-1250: the table stays in it.
      {"Polish", QStringLiteral("zażółćgęśląjaźńABCDEFGHIJK"),
       ToCp1250(QStringLiteral("zażółćgęśląjaźńABCDE")), TextEncoding::Cp1250},
      // One character Windows-1250 lacks makes the table UTF-8.
      {"Cyrillic", QStringLiteral("zażółćжgęśląjaźńABCDEFGHIJK"),
       QStringLiteral("zażółćжgęśląjaźńABCD").toStdString(), TextEncoding::Utf8},
      // 21 kanji: 20 kept, none cut in two.
      {"Kanji", QString::fromUtf8(kanji20 + fixtures::Utf8Of(0x4E14)), kanji20, TextEncoding::Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tab_.Encoding = TextEncoding::Cp1250;
    UseAsciiTable(tab_);
    Select(0, 2, 1);
    ExpectDialog([&](TemplateDialog& dialog) {
      Type(dialog, c.typed);
      EXPECT_EQ(EditOf(dialog).text(), c.typed);
      Key(dialog, Qt::Key_Return);
    });
    Trigger();
    EXPECT_EQ(tab_.Encoding, c.encoding);
    EXPECT_EQ(tab_.Keys(1)[tab_.Count(1) - 1], "43");
    EXPECT_EQ(LastText(1), c.stored);
    // The built-in table's own texts went along: "A" is still "A", "ł" still "ł".
    EXPECT_EQ(FromTableText(tab_.Texts(1)[0x41].view(), tab_.Encoding), QStringLiteral("A"));
    EXPECT_EQ(FromTableText(tab_.Texts(1)[0xB3].view(), tab_.Encoding), QStringLiteral("ł"));
  }
}

TEST_F(TForm1AddEntry, AnEmptyTextIsAnEntryToo) {
  Select(0, 0, 4, true);
  ExpectDialog([](TemplateDialog& dialog) { Key(dialog, Qt::Key_Return); });
  Trigger();
  ASSERT_EQ(tab_.Count(4), 1u);
  EXPECT_EQ(tab_.Keys(4)[0], "81|$40|$43|$44");
  EXPECT_EQ(tab_.Texts(4)[0], "");
  // Its bytes vanish from the decoded text.
  EXPECT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("EF")))
      << Text().Cell(0, 0).toStdString();
}

TEST_F(TForm1AddEntry, TheKeyIsTheSelectedBytesInAddressOrderWhicheverWayTheyWereSelected) {
  // The digits of the image's bytes [offset, offset + width).
  auto digits = [this](std::size_t offset, int width) {
    std::string key;
    for (int i = 0; i < width; ++i) key += HexText(bytes_[offset + static_cast<std::size_t>(i)], 2);
    return key;
  };
  struct Way {
    const char* name;
    std::function<void(int line, int from, int width)> select;
  };
  const Way ways[] = {
      {"Shift+Right", [this](int line, int from, int width) { Select(line, from, width); }},
      {"Shift+Left", [this](int line, int from, int width) { Select(line, from, width, true); }},
      {"drag rightwards",
       [this](int line, int from, int width) {
         DragCells(Hex(), QPoint(from, line), QPoint(from + width - 1, line));
       }},
      {"drag leftwards",
       [this](int line, int from, int width) {
         DragCells(Hex(), QPoint(from + width - 1, line), QPoint(from, line));
       }},
  };
  for (const Way& way : ways) {
    for (int width = 1; width <= 4; ++width) {
      for (const int line : {0, 2}) {
        // The line's start, its middle and its end.
        for (const int from : {0, 5, 16 - width}) {
          SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(width) + " from " +
                       std::to_string(from) + " in line " + std::to_string(line));
          way.select(line, from, width);
          ASSERT_EQ(Hex().Selection(), (GridRect{from, line, from + width - 1, line}));
          ExpectKeyOffered(digits(static_cast<std::size_t>(line * 16 + from), width));
        }
      }
    }
  }
  // The case that once took a byte never selected: Shift+Right over 45 46.
  Select(0, 4, 2);
  ExpectKeyOffered("4546");
  Select(0, 0, 2);
  ExpectKeyOffered("8140");
}

TEST_F(TForm1AddEntry, ASelectionOverTwoLinesGivesTheCursorLinesSelectedBytes) {
  // Shift+Down, then Shift+Right: the cursor ends in the lower line.
  ClickCell(Hex(), 14, 0);
  QTest::keyClick(&Hex(), Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(&Hex(), Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(Hex().Selection(), (GridRect{14, 0, 15, 1}));
  ExpectKeyOffered("4546");  // offsets 0x1E and 0x1F
  // A drag down and to the right leaves the cursor in the upper line.
  DragCells(Hex(), QPoint(13, 0), QPoint(15, 1));
  ASSERT_EQ(Hex().Selection(), (GridRect{13, 0, 15, 1}));
  ExpectKeyOffered("4E4F50");  // offsets 0x0D to 0x0F
}

TEST_F(TForm1AddEntry, AHitSelectedOverARowsEndGivesItsWholeRun) {
  // A search shows a run of 4 at column 14: the first line shows two of its cells, the key holds
  // all four bytes, the next row's two included.
  Form().JumpTo(14, 4);
  ExpectKeyOffered("4F505152");
  Form().JumpTo(16 + 15, 2);
  ExpectKeyOffered("4647");
  Form().JumpTo(0, 1);
  ExpectKeyOffered("81");
}

TEST_F(TForm1AddEntry, BytesPastTheImagesEndAreNotInTheKey) {
  // Three rows and two bytes: 'W' and 'X' begin the last line.
  Open(WriteRom(QStringLiteral("short.gb"), Letters(3 * 16 + 2)));
  ASSERT_TRUE(Form().FileOpen());
  Hex().setFocus();
  Select(3, 0, 4);
  ExpectKeyOffered("5758");
  Select(3, 1, 3, true);
  ExpectKeyOffered("58");
  // Cells that hold no byte name nothing: no dialog, no entry.
  const std::size_t before = tab_.Count(1);
  for (const QPoint cell : {QPoint(2, 3), QPoint(0, 4)}) {
    Select(cell.y(), cell.x(), 2);
    Trigger();
    script_.VerifyDone();
  }
  // Nor does anything with no image open.
  Item("Zamknij1")->trigger();
  QApplication::processEvents();
  ASSERT_FALSE(Form().FileOpen());
  Hex().SetSelection(QPoint(0, 0), QPoint(0, 0));
  Trigger();
  script_.VerifyDone();
  EXPECT_EQ(tab_.Count(1), before);
  EXPECT_EQ(rDialog_->ShownDialog(), nullptr);
}

TEST_F(TForm1AddEntry, FiveOrMoreColumnsAreNoKey) {
  for (const int width : {5, 16}) {
    SCOPED_TRACE(width);
    Select(0, 0, width, true);
    Trigger();
    script_.VerifyDone();
  }
  Form().JumpTo(3, 5);
  Trigger();
  script_.VerifyDone();
  EXPECT_EQ(rDialog_->ShownDialog(), nullptr);
}

TEST_F(TForm1AddEntry, CtrlInsertOnTheHexGridOpensIt) {
  Select(0, 0, 1);
  ExpectDialog([](TemplateDialog& dialog) { Key(dialog, Qt::Key_Escape); });
  QTest::keyClick(&Hex(), Qt::Key_Insert, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(rDialog_->NewEntryKey(), "81");
}

TEST_F(TForm1AddEntry, AKeyLengthTakesAnEntryHoweverManyItHolds) {
  for (const std::size_t count : {std::size_t{255}, std::size_t{256}, std::size_t{7000}}) {
    SCOPED_TRACE(count);
    tab_.Counts[1] = count;
    tab_.Keys(2)[count - 1] = "01|$02";
    Select(0, 0, 2, true);
    ExpectDialog([](TemplateDialog& dialog) {
      Type(dialog, QStringLiteral("ab"));
      Key(dialog, Qt::Key_Return);
    });
    Trigger();
    ASSERT_EQ(tab_.Count(2), count + 1);
    EXPECT_EQ(tab_.Keys(2)[count - 1], "01|$02");
    EXPECT_EQ(tab_.Keys(2)[count], "81|$40");
    EXPECT_EQ(LastText(2), "ab");
    EXPECT_TRUE(application_->isEnabled());
  }
}

TEST_F(TForm1AddEntry, TheMainWindowKeepsTakingInputWhileTheDialogIsUp) {
  Select(0, 0, 1);
  ExpectDialog([&](TemplateDialog& dialog) {
    // Keys through the window system, where a window blocked by a modal dialog gets none.
    QWindow* mainWindow = Form().windowHandle();
    ASSERT_NE(mainWindow, nullptr);
    Hex().setFocus();
    QTest::keyClick(mainWindow, Qt::Key_Right);
    QTest::keyClick(mainWindow, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(Form().CursorOffset(), 17u);
    EXPECT_EQ(Form().StatusText(0), QStringLiteral("Poz: 011"));
    // A second Ctrl+Insert brings this dialog forward instead of opening another one.
    QTest::keyClick(mainWindow, Qt::Key_Insert, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.Running());
    EXPECT_FALSE(dialog.Ended());
    EXPECT_EQ(rDialog_->NewEntryKey(), "81");
    Type(dialog, QStringLiteral("x"));
    Key(dialog, Qt::Key_Return);
  });
  Trigger();
  EXPECT_EQ(tab_.Keys(1)[tab_.Count(1) - 1], "81");
  EXPECT_EQ(LastText(1), "x");
}

// The program ends with its main window, a dialog up or not: the dialog's own loop ends with it.
TEST_F(TForm1AddEntry, ClosingTheMainWindowWhileTheDialogIsUpEndsTheProgram) {
  Select(0, 0, 1);
  bool ran = false;
  script_.ExpectTemplateDialog(res::kAddEntryDialog, [&](TemplateDialog& dialog) {
    QTimer::singleShot(0, &dialog, [&] {
      ran = dialog.Running();
      Form().close();
    });
    return dialog.Run();
  });
  QTimer::singleShot(0, [this] { Trigger(); });
  // Should the program not end, this ends the test's loop with another code.
  QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(tab_.Count(1), 236u);  // nothing added to the built-in table
  EXPECT_TRUE(application_->isEnabled());
  EXPECT_EQ(rDialog_->ShownDialog(), nullptr);
}

}  // namespace
}  // namespace vexil::testing
