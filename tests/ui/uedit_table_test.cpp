// The table editor through "Edytuj tablice..." and the real form: its views, applying, refusing
// a view the table cannot hold, and the redraw "&OK" asks of the main window.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <functional>

#include <gmock/gmock.h>

#include "tests/support/real_tables.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/label_fit.h"
#include "tests/widgets/support/modal_answer.h"
#include "widgets/cp1250.h"
#include "widgets/value_list_editor.h"

namespace vexil {

// GoogleTest finds this function through the namespace of its argument, so it has to stand here
// and not in the testing namespace below. Without it, a failed comparison of rows would print
// their raw bytes.
void PrintTo(const ValueListRow& row, std::ostream* os) {
  *os << "(\"" << row.Key.toStdString() << "\", \"" << row.Value.toStdString() << "\")";
}

namespace testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Rows = std::vector<ValueListRow>;

// Both literals are read as UTF-8, so expected rows can be written with any letters.
ValueListRow R(const char* key, const char* value) {
  return {QString::fromUtf8(key), QString::fromUtf8(value)};
}

// Three 1-byte entries, two of 2 bytes, one of 3 and none of 4; "*" gives the line break code FE
// and "/" the end code FF. The text of 8141 holds "|$" on purpose: the table puts the same two
// characters between the bytes of a stored key, so handling meant for keys would show if it
// touched texts.
constexpr char kTable[] =
    "[Gra]\r\n*=FE\r\n/=FF\r\n41=A\r\n42=B\r\n43=C\r\n8140=the\r\n8141=a|$b\r\n010203=abc\r\n";

// Drives the editor from the main window's menu and then looks into tab_, the table that the
// editor changes and the page is drawn from. A test usually calls OpenGame, hands its actions to
// Edit, and checks the table and the text column once the form is closed.
class TfmETableTest : public Form1Fixture {
 protected:
  // A ROM of letters, with the table above beside it unless `withTable` is false.
  void OpenGame(bool withTable = true) {
    // Written before the ROM is opened, because the table beside a ROM is loaded along with it;
    // the two files share the name "game". Without this file the built-in table is in force and
    // TableLoaded stays false.
    if (withTable) WriteFile(QStringLiteral("game.tbl"), kTable);
    Open(WriteRom(QStringLiteral("game.gb"), Letters(0x400)));
    ASSERT_TRUE(Form().FileOpen());
    ASSERT_EQ(Form().TableLoaded(), withTable);
  }

  TfmETable& Editor() { return *fmETable_; }

 public:
  // Public because a test lambda calls it through a TfmETableTest reference, and protected access
  // from a derived test class does not reach through a reference to the base.
  ValueListEditor& List() { return *fmETable_->ETable; }

 protected:
  // "Edytuj tablice..." with the user's actions on the form; gives the form's result.
  int Edit(const std::function<void(TfmETable&)>& actions) {
    // Stays -1 if the form never comes up, which no real ending gives. Holding it and the actions
    // by reference works because trigger() runs the form to its end before this function returns.
    int result = -1;
    script_.ExpectModal(QStringLiteral("fmETable"), [&](QDialog& form) {
      result = AnswerAsUser(form, [&](QDialog&) { actions(Editor()); });
      return result;
    });
    Item("EditTable1")->trigger();
    QApplication::processEvents();
    // Makes the main window the active one again, so that the next command or another Edit starts
    // from the same state as the first.
    QApplication::setActiveWindow(form_.get());
    return result;
  }

  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  static QWidget* Focused() { return QApplication::focusWidget(); }
  // The key goes to whatever has the focus at that moment, be it the list or the editor inside a
  // cell, so the caller must have put the focus somewhere first.
  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(Focused(), key, modifiers);
    QApplication::processEvents();
  }
  // Types over a cell of the list and ends the edit with Enter, as the user does.
  void TypeCell(int col, int row, const QString& text) {
    List().setFocus();
    List().SetCurrentCell(col, row);
    if (text.isEmpty()) {
      // Backspace is what empties a cell when there is nothing to type; the Enter below ends this
      // edit as well.
      Press(Qt::Key_Backspace);
    } else {
      for (const QChar ch : text) {
        // The focus is asked for anew with each character: the first one can open the cell's
        // editor, and the rest must follow the focus there.
        TypeText(Focused(), QString(ch));
        QApplication::processEvents();
      }
    }
    Press(Qt::Key_Return);
    // An edit left open would swallow the keys meant for the next step.
    ASSERT_FALSE(List().Editing());
  }
  // Down on the last row adds a row: the key and the value are typed into it.
  void AddRow(const QString& key, const QString& value) {
    List().setFocus();
    if (List().DataRowCount() > 0) {
      // Data rows are counted from 1, so the number of the last one equals DataRowCount().
      List().SetCurrentCell(0, List().DataRowCount());
      Press(Qt::Key_Down);
    } else {
      // An empty list has no last row to go down from; here Insert makes the first one.
      Press(Qt::Key_Insert);
    }
    // The new row is the current one whichever key made it. Its number is kept, because TypeCell
    // sets the current cell itself.
    const int row = List().Row();
    TypeCell(0, row, key);
    TypeCell(1, row, value);
  }

  // Changes the text of "A" to "x" and expects the page to go on showing "ABC" after the form is
  // closed. Whether the table itself changed depends on `apply` alone. The helper does not suit a
  // loaded table with `apply` set, since applying to a table file redraws the page at once.
  void ExpectNoRedraw(bool withTable, bool apply, bool ok) {
    OpenGame(withTable);
    const QString before = Text().Cell(0, 0);
    ASSERT_TRUE(before.startsWith(QStringLiteral("ABC"))) << before.toStdString();
    // The built-in table keeps slot k in row k + 1, its slots below 19 empty: row 1 needs a key
    // for the view to be applied at all.
    const int rowOfA = withTable ? 1 : 0x41 + 1;
    Edit([&](TfmETable& f) {
      ASSERT_EQ(List().Key(rowOfA), QStringLiteral("41"));
      if (!withTable) TypeCell(0, 1, QStringLiteral("00"));
      TypeCell(1, rowOfA, QStringLiteral("x"));
      if (apply) Click(f.Button3);
      Click(ok ? f.Button1 : f.Button2);
    });
    // Rows start at 1 and entries at 0: for the built-in table row 66 is entry 65, which is 0x41,
    // and for the loaded one row 1 is entry 0.
    EXPECT_EQ(EntryText(1, rowOfA - 1), apply ? "x" : "A");
    EXPECT_EQ(Text().Cell(0, 0), before);
  }

  // Gives the key as stored: the bytes of a longer key are parted by "|$", so what the list shows
  // as 8140 is "81|$40" here. `n` is the key's length in bytes and `k` counts from 0; it may lie
  // past Count(n), where old keys can remain.
  std::string Key(int n, int k) const { return tab_.Keys(n)[static_cast<std::size_t>(k)]; }
  // Gives the bytes in the table's own encoding: "ł" is one byte in Windows-1250 and two in UTF-8.
  // Inside this class the name hides vexil::EntryText, which is why the tests write that one in
  // full.
  std::string EntryText(int n, int k) const {
    return std::string(tab_.Texts(n)[static_cast<std::size_t>(k)].view());
  }
};

// --- the form --------------------------------------------------------------------------------

TEST_F(TfmETableTest, TheFormAsLaidOut) {
  TfmETable& f = Editor();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Edytowanie Tablicy"));
  EXPECT_EQ(f.size(), QSize(202, 363));
  EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(f.font().pixelSize(), 11);
  struct Control {
    QWidget* widget;
    QRect rect;
    const char* caption;
  };
  // A null caption marks the two controls that have none to compare, the name field and the list.
  const Control controls[] = {
      {f.lab1, {4, 3, 39, 13}, "Nazwa :"},        {f.Name, {52, 2, 149, 15}, nullptr},
      {f.Button4, {0, 20, 40, 17}, "DTE1"},       {f.Button5, {40, 20, 40, 17}, "DTE2"},
      {f.Button6, {80, 20, 40, 17}, "DTE3"},      {f.Button7, {120, 20, 40, 17}, "DTE4"},
      {f.Button8, {160, 20, 40, 17}, "INNE"},     {f.ETable, {0, 38, 201, 299}, nullptr},
      {f.Button1, {0, 340, 60, 21}, "&OK"},       {f.Button3, {64, 340, 60, 21}, "&Zastosuj"},
      {f.Button2, {141, 340, 60, 21}, "&Anuluj"},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.widget->objectName().toStdString());
    EXPECT_EQ(c.widget->geometry(), c.rect);
    if (!c.caption) continue;
    const QString caption = QString::fromUtf8(c.caption);
    if (auto* label = qobject_cast<QLabel*>(c.widget)) {
      EXPECT_EQ(label->text(), caption);
      EXPECT_TRUE(ShowsWholeText(*label)) << "whatever face stands in";
    }
    if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
      EXPECT_EQ(button->text(), caption);
    }
  }
  EXPECT_EQ(f.Name->maxLength(), 40);
  EXPECT_FALSE(f.Name->hasFrame());
  EXPECT_TRUE(f.Button1->isDefault());
  EXPECT_EQ(f.ETable->Title(0), QStringLiteral("Wartość"));
  EXPECT_EQ(f.ETable->Title(1), QStringLiteral("Znaki (DTE)"));
  EXPECT_EQ(f.ETable->ColWidth(0), 69);
  EXPECT_EQ(f.ETable->ColWidth(1), 128);
  EXPECT_EQ(f.ETable->DefaultRowHeight(), 13);
  EXPECT_EQ(f.ETable->FixedColor(), QColor(0xA6, 0xCA, 0xF0));  // clSkyBlue
  EXPECT_EQ(f.ETable->font().pixelSize(), 9);
}

// --- the views -------------------------------------------------------------------------------

TEST_F(TfmETableTest, EachButtonShowsItsGroupAndOpeningStartsInDte1) {
  OpenGame();
  Edit([&](TfmETable& f) {
    // The tag is the number of the view: 1 to 4 are the key's length in bytes, and 5 is the view
    // of the two codes.
    EXPECT_EQ(List().Tag(), 1);
    EXPECT_EQ(f.Name->text(), QStringLiteral("Gra"));
    EXPECT_FALSE(f.EditApplied());
    EXPECT_THAT(List().Rows(), ElementsAre(R("41", "A"), R("42", "B"), R("43", "C")));
    Click(f.Button5);
    EXPECT_EQ(List().Tag(), 2);
    // The joins go from the keys; a text that holds one keeps it.
    EXPECT_THAT(List().Rows(), ElementsAre(R("8140", "the"), R("8141", "a|$b")));
    Click(f.Button6);
    EXPECT_EQ(List().Tag(), 3);
    EXPECT_THAT(List().Rows(), ElementsAre(R("010203", "abc")));
    Click(f.Button7);
    EXPECT_EQ(List().Tag(), 4);
    EXPECT_THAT(List().Rows(), IsEmpty());
    Click(f.Button8);
    EXPECT_EQ(List().Tag(), 5);
    // In this view the text tells which code the row holds: NL_DTE goes with LineBreakCode, KD_DTE
    // with EndCode.
    EXPECT_THAT(List().Rows(), ElementsAre(R("FE", "NL_DTE"), R("FF", "KD_DTE")));
    Click(f.Button4);
    EXPECT_EQ(List().Tag(), 1);
    EXPECT_EQ(List().DataRowCount(), 3);
    Click(f.Button2);
  });
  // Every opening starts over in "DTE1".
  Edit([&](TfmETable& f) {
    EXPECT_EQ(List().Tag(), 1);
    Click(f.Button2);
  });
}

TEST_F(TfmETableTest, WithBothCodesEmptyTheCodesViewIsEmptyAndAddedRowsSetThem) {
  // No game is opened; the table is written directly, with one 1-byte entry and no codes. Counts
  // is indexed from 0, so Counts[0] is the number that Count(1) gives.
  tab_.Keys(1)[0] = "41";
  tab_.Counts[0] = 1;
  Edit([&](TfmETable& f) {
    Click(f.Button8);
    EXPECT_EQ(List().DataRowCount(), 0);
    // The list is empty, so this row is made with Insert and the next one with Down.
    AddRow(QStringLiteral("0A"), QStringLiteral("NL_DTE"));
    AddRow(QStringLiteral("00"), QStringLiteral("KD_DTE"));
    Click(f.Button3);
    Click(f.Button2);
  });
  EXPECT_EQ(tab_.LineBreakCode, "0A");
  EXPECT_EQ(tab_.EndCode, "00");
  EXPECT_EQ(tab_.Count(1), 1u);
}

// --- applying --------------------------------------------------------------------------------

TEST_F(TfmETableTest, ApplyingATwoByteViewTakesTwoCharactersAByte) {
  OpenGame();
  Edit([&](TfmETable& f) {
    Click(f.Button5);
    // Together with the next line this gives both rows the same key. Equal keys are neither merged
    // nor refused: two entries are stored, each with its own text.
    TypeCell(0, 1, QStringLiteral("8141"));
    TypeCell(0, 2, QStringLiteral("814142"));  // the characters past the fourth are ignored
    TypeCell(1, 2, QStringLiteral("ząb"));
    Click(f.Button3);
    EXPECT_TRUE(f.EditApplied());
    // The grid is not refilled after applying.
    EXPECT_EQ(List().Key(2), QStringLiteral("814142"));
    Click(f.Button2);
  });
  ASSERT_EQ(tab_.Count(2), 2u);
  // The four characters are taken in twos and joined again, "81" and "41" to "81|$41"; "814142"
  // comes to the same key.
  EXPECT_EQ(Key(2, 0), "81|$41");
  EXPECT_EQ(EntryText(2, 0), "the");
  EXPECT_EQ(Key(2, 1), "81|$41");
  // The text is typed as Unicode and stored in the code page of this table, Windows-1250.
  EXPECT_EQ(EntryText(2, 1), ToCp1250(QStringLiteral("ząb")));
  // The 1-byte entries were never on view: untouched.
  EXPECT_EQ(tab_.Count(1), 3u);
}

TEST_F(TfmETableTest, AOneByteViewStoresItsKeysAsTypedAndCutsTexts) {
  OpenGame();
  Edit([&](TfmETable& f) {
    // A 1-byte view does not cut its keys: four characters stay four and get no join, unlike the
    // 2-byte view, which splits them. The text, on the other hand, is cut from 25 characters to
    // 20.
    TypeCell(0, 3, QStringLiteral("4142"));
    TypeCell(1, 3, QString(25, QLatin1Char('t')));
    Click(f.Button3);
    Click(f.Button1);
  });
  EXPECT_EQ(Key(1, 2), "4142");
  EXPECT_EQ(EntryText(1, 2), std::string(20, 't'));
}

TEST_F(TfmETableTest, DeletedAndAddedRowsChangeTheCount) {
  OpenGame();
  Edit([&](TfmETable& f) {
    List().setFocus();
    List().SetCurrentCell(0, 1);
    // Ctrl+Delete takes out the whole row and not just the content of the cell.
    Press(Qt::Key_Delete, Qt::ControlModifier);
    Click(f.Button3);
    Click(f.Button2);
  });
  ASSERT_EQ(tab_.Count(1), 2u);
  // The rows left are stored from entry 0 on, so 42 and 43 each move down one place.
  EXPECT_EQ(Key(1, 0), "42");
  EXPECT_EQ(Key(1, 1), "43");
  EXPECT_EQ(Key(1, 2), "43");  // past the count: kept, no longer in force
  Edit([&](TfmETable& f) {
    AddRow(QStringLiteral("44"), QStringLiteral("D"));
    AddRow(QStringLiteral("45"), QStringLiteral("E"));
    Click(f.Button3);
    Click(f.Button2);
  });
  // Two entries left by the first round and two added now, so "45" ends up as entry 3.
  ASSERT_EQ(tab_.Count(1), 4u);
  EXPECT_EQ(Key(1, 3), "45");
  EXPECT_EQ(EntryText(1, 3), "E");
}

TEST_F(TfmETableTest, AViewEmptiedOfItsRowsRemovesThatLengthsEntries) {
  OpenGame();
  ASSERT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("ABC")));
  // The one 3-byte entry, deleted; every 1-byte row, deleted; the codes, both rows deleted.
  Edit([&](TfmETable& f) {
    // A view without rows can be applied and brings the count for its key length to 0. That
    // differs from a view that has rows but an empty first key, which stores the name and leaves
    // the entries alone.
    Click(f.Button6);
    ASSERT_EQ(List().DataRowCount(), 1);
    List().setFocus();
    List().SetCurrentCell(0, 1);
    Press(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(List().DataRowCount(), 0);
    Click(f.Button3);
    EXPECT_TRUE(f.EditApplied());
    EXPECT_EQ(tab_.Count(3), 0u);

    Click(f.Button4);
    List().setFocus();
    for (int i = 0; i < 3; ++i) {
      // Row 1 each time: after a deletion the next row moves up into its place.
      List().SetCurrentCell(0, 1);
      Press(Qt::Key_Delete, Qt::ControlModifier);
    }
    ASSERT_EQ(List().DataRowCount(), 0);
    Click(f.Button3);
    // The page shows it at once: no 1-byte entry is left.
    EXPECT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("###")))
        << Text().Cell(0, 0).toStdString();

    Click(f.Button8);
    List().setFocus();
    for (int i = 0; i < 2; ++i) {
      List().SetCurrentCell(0, 1);
      Press(Qt::Key_Delete, Qt::ControlModifier);
    }
    // With both rows deleted, both codes become empty. Emptying just the second key would have
    // kept EndCode.
    Click(f.Button3);
    Click(f.Button1);
  });
  EXPECT_EQ(tab_.Count(1), 0u);
  EXPECT_EQ(tab_.Count(2), 2u);
  EXPECT_EQ(tab_.Count(3), 0u);
  EXPECT_EQ(tab_.LineBreakCode, "");
  EXPECT_EQ(tab_.EndCode, "");
  // Saved, the file holds what is left.
  Item("SaveTable1")->trigger();
  // An empty code gets no line in the file, so "*" and "/" are gone with the 1-byte and 3-byte
  // entries, and the two 2-byte entries remain.
  EXPECT_EQ(ReadAll(Path(QStringLiteral("game.tbl"))), "[Gra]\r\n8140=the\r\n8141=a|$b\r\n\r\n");
}

TEST_F(TfmETableTest, ARowWithBothCellsEmptiedIsAnEmptiedView) {
  OpenGame();
  Edit([&](TfmETable& f) {
    Click(f.Button6);
    // Emptying the cells does not take the row away, so the list still counts one row. Applying
    // has to see that the row holds nothing and treat the view as empty.
    TypeCell(0, 1, QString());
    TypeCell(1, 1, QString());
    ASSERT_EQ(List().DataRowCount(), 1);
    Click(f.Button3);
    Click(f.Button2);
  });
  EXPECT_EQ(tab_.Count(3), 0u);
  // A view shown again after it has nothing in force is empty.
  Edit([&](TfmETable& f) {
    Click(f.Button6);
    EXPECT_EQ(List().DataRowCount(), 0);
    Click(f.Button2);
  });
}

TEST_F(TfmETableTest, AnEmptyRowAddedLastIsNotAppliedWhenTheFocusStaysInTheList) {
  OpenGame();
  Edit([&](TfmETable& f) {
    Click(f.Button5);
    List().setFocus();
    List().SetCurrentCell(1, 2);
    Press(Qt::Key_Down);  // a new empty row, left as it is
    ASSERT_EQ(List().DataRowCount(), 3);
    // "&Zastosuj" by its mnemonic: the focus stays in the list.
    Press(Qt::Key_Z, Qt::AltModifier);
    // A button pressed by its mnemonic may act only after a later turn of the event loop, so the
    // test waits up to a second and does not look at once.
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.EditApplied(); }, 1000));
    // Applying took the blank row off the list; had it been left in, its empty key would be too
    // short for this view.
    EXPECT_EQ(List().DataRowCount(), 2);
    Click(f.Button2);
  });
  EXPECT_EQ(tab_.Count(2), 2u);
  EXPECT_EQ(Key(2, 1), "81|$41");
}

TEST_F(TfmETableTest, AnEmptyFirstKeyStoresOnlyTheName) {
  OpenGame();
  Edit([&](TfmETable& f) {
    f.Name->selectAll();
    TypeText(f.Name, QStringLiteral("Nowa"));
    // The first key decides for the whole view: with it empty, no row is stored, so the 99 typed
    // into the second row is lost too. It still counts as applied, because the name was taken
    // over.
    TypeCell(0, 1, QString());
    TypeCell(0, 2, QStringLiteral("99"));
    Click(f.Button3);
    EXPECT_TRUE(f.EditApplied());
    Click(f.Button2);
  });
  EXPECT_EQ(tab_.TableName, "Nowa");
  EXPECT_EQ(tab_.Count(1), 3u);
  EXPECT_EQ(Key(1, 0), "41");
  EXPECT_EQ(Key(1, 1), "42");
}

TEST_F(TfmETableTest, TheCodesViewSetsOnlyTheCodes) {
  OpenGame();
  Edit([&](TfmETable& f) {
    Click(f.Button8);
    // Row 1 holds the line break code and row 2 the end code, as the list showed them on opening.
    TypeCell(0, 1, QStringLiteral("0D"));
    TypeCell(0, 2, QString());  // an empty second key keeps EndCode
    Click(f.Button3);
    Click(f.Button2);
  });
  EXPECT_EQ(tab_.LineBreakCode, "0D");
  EXPECT_EQ(tab_.EndCode, "FF");
  EXPECT_EQ(tab_.Count(1), 3u);
  EXPECT_EQ(tab_.Count(2), 2u);
}

TEST_F(TfmETableTest, RowsNotAppliedAreLostOnAnotherViewAndOnClosing) {
  OpenGame();
  const struct {
    const char* name;
    // The fixture comes in as a parameter, since the lambdas capture nothing. The expected result
    // is 1 for "&OK", by mouse or by Enter, and 2 for the endings that dismiss the form.
    std::function<void(TfmETableTest&, TfmETable&)> close;
    int result;
  } cases[] = {
      {"OK", [](TfmETableTest&, TfmETable& f) { Click(f.Button1); }, 1},
      {"Enter is OK",
       [](TfmETableTest& t, TfmETable&) {
         t.List().setFocus();
         // No cell is being edited here, so Enter goes past the list to the form's default button,
         // which is "&OK".
         Press(Qt::Key_Return);
       },
       1},
      {"Anuluj", [](TfmETableTest&, TfmETable& f) { Click(f.Button2); }, 2},
      {"close box", [](TfmETableTest&, TfmETable& f) { f.close(); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int result = Edit([&](TfmETable& f) {
      TypeCell(1, 1, QStringLiteral("lost"));
      // Going to another view and back fills the list from the table again, so the first change is
      // gone without a question; the second is dropped by the closing.
      Click(f.Button5);
      Click(f.Button4);
      EXPECT_EQ(List().Value(1), QStringLiteral("A"));
      TypeCell(1, 1, QStringLiteral("lost too"));
      // Escape ends nothing but an edit: the form stays.
      List().setFocus();
      Press(Qt::Key_Escape);
      EXPECT_TRUE(f.isVisible());
      c.close(*this, f);
    });
    EXPECT_EQ(result, c.result);
    // This holds for "&OK" as well: it closes the form but stores no rows, which is left to
    // "&Zastosuj".
    EXPECT_EQ(EntryText(1, 0), "A");
  }
}

TEST_F(TfmETableTest, ATextWithAJoinIsShownAndAppliedWhole) {
  OpenGame();
  Edit([&](TfmETable& f) {
    Click(f.Button5);
    // Applying stores each row of the view, so "a|$b" in the second row also makes the trip from
    // the table to the list and back, and must come out unchanged.
    TypeCell(1, 1, QStringLiteral("x|$y"));
    Click(f.Button3);
    Click(f.Button2);
  });
  EXPECT_EQ(EntryText(2, 0), "x|$y");
  EXPECT_EQ(EntryText(2, 1), "a|$b");
  EXPECT_EQ(Key(2, 1), "81|$41");
}

// --- refusing --------------------------------------------------------------------------------

TEST_F(TfmETableTest, AShortKeyIsRefusedByItsRowAndNothingOfTheViewIsStored) {
  OpenGame();
  Edit([&](TfmETable& f) {
    Click(f.Button6);
    TypeCell(1, 1, QStringLiteral("changed"));
    AddRow(QStringLiteral("0A0B0C"), QStringLiteral("ok"));
    // Five characters where a 3-byte key needs six, two for each byte. All the keys are checked
    // before the first row is stored, so the good rows ahead of this one are kept out as well.
    AddRow(QStringLiteral("0A0B0"), QStringLiteral("short"));
    f.Name->selectAll();
    TypeText(f.Name, QStringLiteral("Nowa"));
    // Queued before the click, because the message box comes up while "&Zastosuj" is being
    // handled.
    script_.ExpectMessageBox(
        QStringLiteral("Wiersz 3: klucz musi mieć co najmniej 6 znaków. Zapisano tylko nazwę "
                       "tablicy."));
    Click(f.Button3);
    EXPECT_FALSE(f.EditApplied());
    // Straight to the row to put right.
    EXPECT_EQ(List().Row(), 3);
    EXPECT_EQ(List().Col(), 0);
    Click(f.Button2);
  });
  EXPECT_EQ(tab_.TableName, "Nowa");
  ASSERT_EQ(tab_.Count(3), 1u);
  EXPECT_EQ(EntryText(3, 0), "abc");
  // Had the rows been stored up to the bad one, 0A0B0C would stand here as the second entry.
  EXPECT_EQ(Key(3, 1), "");
}

TEST_F(TfmETableTest, AViewOfAnyNumberOfRowsIsApplied) {
  // 255 and 256 lie on either side of the largest count one byte can hold, and 7000 is far past
  // it.
  for (const std::size_t count : {std::size_t{255}, std::size_t{256}, std::size_t{7000}}) {
    SCOPED_TRACE(count);
    // The table is filled directly with one entry less than wanted and the last row is added by
    // hand, so the view reaches exactly `count` rows. Counts[1] belongs to the 2-byte entries.
    tab_.Counts[1] = count - 1;
    for (std::size_t k = 0; k + 1 < count; ++k) {
      tab_.Keys(2)[k] = "00|$01";
      tab_.Texts(2)[k] = vexil::EntryText(std::to_string(k));
    }
    Edit([&](TfmETable& f) {
      Click(f.Button5);
      ASSERT_EQ(List().DataRowCount(), static_cast<int>(count - 1));
      AddRow(QStringLiteral("0203"), QStringLiteral("last"));
      ASSERT_EQ(List().DataRowCount(), static_cast<int>(count));
      Click(f.Button3);  // no message box: the script fails on one
      EXPECT_TRUE(f.EditApplied());
      Click(f.Button2);
    });
    ASSERT_EQ(tab_.Count(2), count);
    // With 255 rows, entry 253 is the last of the filled ones and entry 254 the one added by hand.
    EXPECT_EQ(Key(2, static_cast<int>(count) - 2), "00|$01");
    EXPECT_EQ(Key(2, static_cast<int>(count) - 1), "02|$03");
    EXPECT_EQ(EntryText(2, static_cast<int>(count) - 1), "last");
  }
}

// --- texts in the table's encoding -------------------------------------------------------------

TEST_F(TfmETableTest, AJapaneseTableShowsItsTextsAndTakesTypedOnes) {
  // The fixture lists its 158 one-byte entries ahead of the 2-byte ones; the index arithmetic
  // below counts on that order.
  const fixtures::TableFixture japanese = fixtures::JapaneseTable();
  WriteFile(QStringLiteral("game.tbl"), japanese.FileText());
  Open(WriteRom(QStringLiteral("game.gb"), Letters(0x400)));
  ASSERT_EQ(tab_.Encoding, TextEncoding::Utf8);
  Edit([&](TfmETable& f) {
    EXPECT_EQ(f.Name->text(), QStringLiteral("Japanese"));
    // One-byte view: half-width katakana stand as they are.
    ASSERT_EQ(List().DataRowCount(), 158);
    // A row is the entry's index plus 1: key 41 is entry 33 and stands in row 34, and the
    // half-width full stop is entry 95 in row 96.
    EXPECT_EQ(List().Key(0x21 + 1), QStringLiteral("41"));
    EXPECT_EQ(List().Value(95 + 1), QStringLiteral("｡"));
    Click(f.Button5);
    ASSERT_EQ(List().DataRowCount(), 6879);
    EXPECT_EQ(List().Key(1), QStringLiteral("8140"));
    EXPECT_EQ(List().Value(1), QStringLiteral("一"));
    // Keys keep the letter case the file gave.
    const int lower =
        static_cast<int>(
            std::find_if(japanese.entries.begin(), japanese.entries.end(),
                         [](const fixtures::TableEntry& e) { return e.key == "8b40"; }) -
            japanese.entries.begin()) -
        158 + 1;
    // The place in the fixture, less the 158 entries of one byte, is the place among the 2-byte
    // entries, and 1 more gives the row.
    EXPECT_EQ(List().Key(lower), QStringLiteral("8b40"));
    TypeCell(1, 1, QStringLiteral("かな"));
    TypeCell(1, 2, QStringLiteral("漢字"));
    Click(f.Button3);
    Click(f.Button1);
  });
  EXPECT_EQ(tab_.Encoding, TextEncoding::Utf8);
  EXPECT_EQ(tab_.Count(2), 6879u);
  EXPECT_EQ(EntryText(2, 0), "かな");
  EXPECT_EQ(EntryText(2, 1), "漢字");
  // Two rows were changed, and the other 6877 go through the list and back as well. Entry 2 stands
  // for them: it is number 160 in the fixture.
  EXPECT_EQ(EntryText(2, 2), japanese.entries[158 + 2].text);
  EXPECT_EQ(Key(2, 0), "81|$40");
}

TEST_F(TfmETableTest, ACharacterWindows1250LacksMakesTheTableUtf8) {
  OpenGame();
  ASSERT_EQ(tab_.Encoding, TextEncoding::Cp1250);
  Edit([&](TfmETable& f) {
    // Polish first: it fits, and the table would stay as it is.
    TypeCell(1, 1, QStringLiteral("ł"));
    Click(f.Button3);
    EXPECT_EQ(tab_.Encoding, TextEncoding::Cp1250);
    // In Windows-1250 "ł" is the single byte B3.
    EXPECT_EQ(EntryText(1, 0), "\xB3");
    TypeCell(1, 2, QStringLiteral("ж"));
    Click(f.Button3);
    Click(f.Button1);
  });
  // One character is enough to change the encoding of the whole table, so the stored texts must be
  // converted with it. The byte B3 left as it was would not be valid UTF-8.
  EXPECT_EQ(tab_.Encoding, TextEncoding::Utf8);
  // The texts stored before, in this view and in the others, went along.
  EXPECT_EQ(EntryText(1, 0), "ł");
  EXPECT_EQ(EntryText(1, 1), "ж");
  EXPECT_EQ(EntryText(1, 2), "C");
  EXPECT_EQ(EntryText(2, 0), "the");
  EXPECT_EQ(std::string(tab_.TableName.view()), "Gra");
  // Saved, the table file is UTF-8 now.
  Item("SaveTable1")->trigger();
  const std::string saved = ReadAll(Path(QStringLiteral("game.tbl")));
  // C5 82 is "ł" and D0 B6 is "ж" in UTF-8, so the two rows applied one after the other stand next
  // to each other in the file.
  EXPECT_NE(saved.find("\r\n41=\xC5\x82\r\n42=\xD0\xB6\r\n"), std::string::npos) << saved;
}

// --- "&OK" and the main window -----------------------------------------------------------------

TEST_F(TfmETableTest, OkAfterApplyingRedrawsTheTextColumnOfATableFile) {
  OpenGame();
  ASSERT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("ABC")))
      << Text().Cell(0, 0).toStdString();
  Edit([&](TfmETable& f) {
    TypeCell(1, 1, QStringLiteral("x"));
    Click(f.Button3);
    ASSERT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("xBC")));
    // Changed behind the page's back after the apply: only another redraw shows it.
    tab_.Texts1[1] = vexil::EntryText("y");
    Click(f.Button1);
  });
  // The two redraws are told apart by their texts: applying showed "xBC", and the "y" put into the
  // entry of "B" directly can only have come onto the page with the redraw that "&OK" asks for.
  EXPECT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("xyC")))
      << Text().Cell(0, 0).toStdString();
}

// The text column keeps what it showed although the row of "A" (0x41) now says "x".
TEST_F(TfmETableTest, NoRedrawOnOkWithoutApplying) {
  // A loaded table, changed in the list but not applied, then "&OK": the button asks for a redraw
  // only after something was applied.
  ExpectNoRedraw(true, false, true);
}
TEST_F(TfmETableTest, ApplyingRedrawsThePageAtOnceAndAnulujLeavesItSo) {
  OpenGame();
  Edit([&](TfmETable& f) {
    TypeCell(1, 1, QStringLiteral("x"));
    // The new text is in the list only, so the page still shows the old one.
    ASSERT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("ABC")));
    Click(f.Button3);
    // While the editor is still up.
    EXPECT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("xBC")))
        << Text().Cell(0, 0).toStdString();
    // A second view is applied as well.
    Click(f.Button5);
    // The ROM is made of letters and has no byte 81, so this change is looked for in the table and
    // not on the page.
    TypeCell(1, 2, QStringLiteral("<y>"));
    Click(f.Button3);
    Click(f.Button2);
  });
  EXPECT_EQ(EntryText(1, 0), "x");
  EXPECT_EQ(EntryText(2, 1), "<y>");
  EXPECT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("xBC")));
}

TEST_F(TfmETableTest, ARefusedViewIsNotRedrawn) {
  OpenGame();
  const QString before = Text().Cell(0, 0);
  Edit([&](TfmETable& f) {
    Click(f.Button5);
    // Two characters where a 2-byte key needs four, so the first row is refused.
    TypeCell(0, 1, QStringLiteral("81"));
    script_.ExpectMessageBox(
        QStringLiteral("Wiersz 1: klucz musi mieć co najmniej 4 znaki. Zapisano tylko nazwę "
                       "tablicy."));
    Click(f.Button3);
    EXPECT_FALSE(f.EditApplied());
    EXPECT_EQ(Text().Cell(0, 0), before);
    // EditApplied is still false after the refusal, so "&OK" closes the form without asking for a
    // redraw.
    Click(f.Button1);
  });
  EXPECT_EQ(Text().Cell(0, 0), before);
}
TEST_F(TfmETableTest, NoRedrawOnOkAfterApplyingToTheBuiltInTable) {
  // The built-in table, applied and then closed with "&OK": the entry is changed in the table, but
  // neither step draws the page anew.
  ExpectNoRedraw(false, true, true);
  // The change shows at the next redraw.
  Form().Scroll->setValue(1);
  Form().Scroll->setValue(0);
  EXPECT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("xBC")))
      << Text().Cell(0, 0).toStdString();
}

}  // namespace
}  // namespace testing
}  // namespace vexil
