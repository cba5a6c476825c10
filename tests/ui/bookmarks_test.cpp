// The "Zakładki" submenu through the real prompt: adding, deleting, the items and their jumps.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/modal_answer.h"
#include "widgets/cp1250.h"

namespace vexil::testing {
namespace {

// Drives the bookmark commands as a user would: OpenImage loads a file, ExpectPrompt scripts the
// answer, and Trigger picks the menu item. The script has to be set before Trigger, because the
// prompt runs modal inside it and is already answered when it returns.
class TForm1Bookmarks : public Form1Fixture {
 protected:
  void OpenImage(std::size_t size, const std::string& table = {}) {
    // The table has to be on disk before the image is opened: game.tbl is picked up along with
    // game.gb, and its bookmarks are in the submenu right after. Without a table text no such file
    // is written.
    if (!table.empty()) WriteFile(QStringLiteral("game.tbl"), table);
    Open(WriteRom(QStringLiteral("game.gb"), std::vector<std::uint8_t>(size, 0x2E)));
    ASSERT_TRUE(Form().FileOpen());
    Hex().setFocus();
  }

  TFDialog& Prompt() { return *fDialog_; }

  // The prompt opens over the disabled window; the user types `typed` and presses "&OK", or
  // closes the prompt when `typed` is null.
  void ExpectPrompt(const QString& typed, std::function<void(TFDialog&)> check = {}) {
    // Captures by value, since the answer runs only later, inside Trigger, when the arguments of
    // ExpectPrompt may be gone.
    script_.ExpectModal(QStringLiteral("FDialog"), [=, this](QDialog& form) {
      return AnswerAsUser(form, [&](QDialog&) {
        EXPECT_FALSE(Form().isEnabled());
        if (check) check(Prompt());
        // Null, not merely empty: ExpectPrompt({}) closes the prompt, while an empty but non-null
        // string would still press "&OK".
        if (typed.isNull()) {
          Prompt().close();
          return;
        }
        TypeText(Prompt().FindText, typed);
        QTest::mouseClick(Prompt().BFind, Qt::LeftButton);
      });
    });
  }
  void Trigger(const char* item) {
    Item(item)->trigger();
    QApplication::processEvents();
    QApplication::setActiveWindow(form_.get());
  }

  QMenu& Submenu() { return *form_->findChild<QMenu*>(QStringLiteral("BookMark1")); }
  // The captions of the bookmark items, after the submenu's own three.
  QStringList ItemCaptions() {
    QStringList captions;
    const QList<QAction*> items = Submenu().actions();
    for (qsizetype i = 3; i < items.size(); ++i) captions << items[i]->text();
    return captions;
  }
  // Counts bookmarks from 0, as the delete prompt does, and skips the submenu's own three items.
  QAction* BookmarkItem(int k) { return Submenu().actions().at(3 + k); }

  void AddNamed(const QString& name) {
    ExpectPrompt(name);
    Trigger("AddBookMark1");
  }
};

TEST_F(TForm1Bookmarks, AddStoresTheCursorsAddressAndTheItemJumpsThere) {
  OpenImage(0x100000);  // six address digits
  // The scroll position is a row of 16 bytes: row 0x1A2 starts at 0x1A20, and column 0xB on the
  // page's top line makes the address 0x1A2B.
  Form().Scroll->setValue(0x1A2);
  ClickCell(Hex(), 0xB, 0);
  ExpectPrompt(QStringLiteral("Intro"), [](TFDialog& prompt) {
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Dodawanie zakładki do 001A2B"));
    EXPECT_EQ(prompt.TEXT->text(), QStringLiteral("Nazwa:"));
    EXPECT_EQ(prompt.FindText->text(), QString());
    EXPECT_EQ(prompt.BFind->text(), QStringLiteral("&OK"));
    EXPECT_FALSE(prompt.BFindNext->isVisible());
  });
  Trigger("AddBookMark1");
  EXPECT_TRUE(Form().isEnabled());
  EXPECT_EQ(tab_.Counts[4], 1);
  EXPECT_EQ(tab_.MarkKeys[0], "001A2Bh");
  EXPECT_EQ(tab_.MarkValues[0], "Intro");
  ASSERT_EQ(ItemCaptions(), QStringList{QStringLiteral("Intro (001A2Bh)")});

  // Scrolls away first, so that the position checked below can only come from the jump.
  Form().Scroll->setValue(0);
  BookmarkItem(0)->trigger();
  EXPECT_EQ(Form().LastJumpOffset(), 0x1A2Bu);
  EXPECT_EQ(Form().Scroll->value(), 0x1A2);
  // The jump puts the target row at the top of the page and selects the single cell of the
  // address.
  EXPECT_EQ(Hex().Selection(), (GridRect{0xB, 0, 0xB, 0}));
}

TEST_F(TForm1Bookmarks, DeleteRemovesByNumberAndRebuildsTheItems) {
  OpenImage(0x400);
  // The cursor stays put, so all three bookmarks share address 000h. Equal addresses are kept
  // apart, and only the number typed tells which one goes.
  for (const char* name : {"a", "b", "c"}) AddNamed(QString::fromLatin1(name));
  ASSERT_EQ(ItemCaptions().size(), 3);
  // The cases build on one another. With three bookmarks the valid numbers are 0 to 2, so 3 is
  // refused, and so are 300 and -1, whether taken whole or as the bytes 44 and 255. The first "1"
  // removes b; c then moves up to number 1, and the second "1" removes it.
  const struct {
    const char* typed;
    std::vector<const char*> left;
  } cases[] = {
      {"3", {"a (000h)", "b (000h)", "c (000h)"}},
      {"300", {"a (000h)", "b (000h)", "c (000h)"}},  // 44 as a byte
      {"-1", {"a (000h)", "b (000h)", "c (000h)"}},   // 255
      {"1", {"a (000h)", "c (000h)"}},
      {"1", {"a (000h)"}},
  };
  for (const auto& c : cases) {
    ExpectPrompt(QString::fromLatin1(c.typed), [](TFDialog& prompt) {
      EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Usuwanie zakładki !Numery od 0"));
      EXPECT_EQ(prompt.TEXT->text(), QStringLiteral("Numer:"));
    });
    Trigger("DeleteBokmark1");
    EXPECT_TRUE(Form().isEnabled());
    QStringList left;
    for (const char* caption : c.left) left << QString::fromLatin1(caption);
    EXPECT_EQ(ItemCaptions(), left) << c.typed;
    EXPECT_EQ(tab_.Counts[4], c.left.size());
  }
}

TEST_F(TForm1Bookmarks, BadNumberShowsTheConversionErrorAndChangesNothing) {
  OpenImage(0x400);
  AddNamed(QStringLiteral("a"));
  // Two steps are scripted in the order they appear: the prompt is answered first, then the error
  // box for the text that does not convert. The window must be enabled again even on this path.
  ExpectPrompt(QStringLiteral("x1"));
  script_.ExpectErrorBox(QStringLiteral("'x1' is not a valid integer value."));
  Trigger("DeleteBokmark1");
  EXPECT_TRUE(Form().isEnabled());
  EXPECT_EQ(tab_.Counts[4], 1);
  EXPECT_EQ(ItemCaptions().size(), 1);
}

TEST_F(TForm1Bookmarks, ClosedPromptsAndAnEmptyListDoNothing) {
  OpenImage(0x400);
  Trigger("DeleteBokmark1");  // no bookmarks: no prompt at all
  // Closing the prompt leaves the list as it was, here for adding and below for deleting.
  ExpectPrompt({});
  Trigger("AddBookMark1");
  EXPECT_EQ(tab_.Counts[4], 0);
  AddNamed(QStringLiteral("a"));
  ExpectPrompt({});
  Trigger("DeleteBokmark1");
  EXPECT_EQ(tab_.Counts[4], 1);
  EXPECT_EQ(ItemCaptions().size(), 1);
  EXPECT_TRUE(Form().isEnabled());
}

// The limit is checked before the prompt: only the message box is scripted for the last attempt,
// and the twenty bookmarks stay.
TEST_F(TForm1Bookmarks, TheTwentyFirstIsRefusedWithoutAsking) {
  OpenImage(0x400);
  for (int k = 0; k < 20; ++k) AddNamed(QStringLiteral("m%1").arg(k));
  script_.ExpectMessageBox(QStringLiteral("Najwyżej 20 zakładek."));
  Trigger("AddBookMark1");
  EXPECT_EQ(tab_.Counts[4], 20);
  EXPECT_EQ(ItemCaptions().size(), 20);
}

TEST_F(TForm1Bookmarks, FileBookmarksJumpByTheirAddressTextsDecimalOrHex) {
  // A bookmark line in the table is the address in brackets, then the name. A trailing h makes the
  // address hexadecimal; without it the digits are decimal, so (1000) jumps to 1000, which is
  // 0x3E8, and (200h) to 512. The image has 4096 bytes, which puts 5000 past its end.
  OpenImage(0x1000, "41=A\r\n(1000)Start\r\n(200h)Menu\r\n(zz)Bad\r\n(5000)Past\r\n");
  EXPECT_EQ(ItemCaptions(),
            (QStringList{QStringLiteral("Start (1000)"), QStringLiteral("Menu (200h)"),
                         QStringLiteral("Bad (zz)"), QStringLiteral("Past (5000)")}));
  BookmarkItem(0)->trigger();
  EXPECT_EQ(Form().LastJumpOffset(), 1000u);
  BookmarkItem(1)->trigger();
  EXPECT_EQ(Form().LastJumpOffset(), 0x200u);
  // An address that is no number: the conversion error, no jump, the window usable.
  script_.ExpectErrorBox(QStringLiteral("'zz' is not a valid integer value."));
  BookmarkItem(2)->trigger();
  // Still the offset of the jump before: a failed jump does not touch it.
  EXPECT_EQ(Form().LastJumpOffset(), 0x200u);
  EXPECT_TRUE(Form().isEnabled());
  // Past the image's end: nothing.
  BookmarkItem(3)->trigger();
  EXPECT_EQ(Form().LastJumpOffset(), 0x200u);
}

TEST_F(TForm1Bookmarks, TheSubmenuKeepsItsOwnThreeItemsFirst) {
  OpenImage(0x400, "41=A\r\n(10h)Jeden\r\n(20h)Dwa\r\n");
  QMenu& submenu = Submenu();
  EXPECT_EQ(submenu.title(), QStringLiteral("Zakładki"));
  auto* tablica = form_->findChild<QMenu*>(QStringLiteral("able1"));
  ASSERT_NE(tablica, nullptr);
  EXPECT_TRUE(tablica->actions().contains(submenu.menuAction()));
  const QList<QAction*> items = submenu.actions();
  // The submenu's own three items plus the two bookmarks of the table.
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[0]->objectName(), QStringLiteral("AddBookMark1"));
  EXPECT_EQ(items[1]->objectName(), QStringLiteral("DeleteBokmark1"));
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[2]->objectName(), QStringLiteral("N29"));
  EXPECT_EQ(ItemCaptions(),
            (QStringList{QStringLiteral("Jeden (10h)"), QStringLiteral("Dwa (20h)")}));
  // The hint holds the address text.
  EXPECT_EQ(items[4]->data().toByteArray(), QByteArray("20h"));
  Trigger("CloseTable1");
  // Closing the table removes the bookmark items alone; the two commands and the separator stay,
  // which the index 3 in ItemCaptions relies on.
  EXPECT_EQ(submenu.actions().size(), 3);
  EXPECT_TRUE(submenu.actions()[2]->isSeparator());
}

TEST_F(TForm1Bookmarks, ANameIsKeptInWindows1250AndCutToThirty) {
  OpenImage(0x400);
  AddNamed(QStringLiteral("Wstęp"));
  // The name is stored as Windows-1250 bytes, where "ę" takes one byte, and converted back for the
  // caption.
  EXPECT_EQ(tab_.MarkValues[0], ToCp1250(QStringLiteral("Wstęp")));
  EXPECT_EQ(ItemCaptions(), QStringList{QStringLiteral("Wstęp (000h)")});
  // Five characters over the limit: the first 30 are kept and the rest dropped without a message.
  AddNamed(QString(35, QLatin1Char('n')));
  EXPECT_EQ(tab_.MarkValues[1], std::string(30, 'n'));
}

TEST_F(TForm1Bookmarks, SavedBookmarksComeBackWithTheTableAndGoWithTheBuiltInOne) {
  OpenImage(0x400, "41=A\r\n");
  // Column 5 of the second line is offset 16 + 5 = 21, hence the 015h in the saved line.
  ClickCell(Hex(), 5, 1);
  AddNamed(QStringLiteral("Tu"));
  Trigger("SaveTable1");
  // No file dialog is scripted for the save: the bookmark goes back into the game.tbl that was
  // loaded, in the same bracketed form the loader reads.
  EXPECT_NE(ReadAll(Path(QStringLiteral("game.tbl"))).find("(015h)Tu\r\n"), std::string::npos);

  Trigger("CloseTable1");  // the built-in table empties the submenu
  EXPECT_TRUE(ItemCaptions().isEmpty());
  // Opening the image again loads game.tbl from disk, so the bookmark seen here has been through
  // the file.
  Open(Path(QStringLiteral("game.gb")));
  EXPECT_EQ(ItemCaptions(), QStringList{QStringLiteral("Tu (015h)")});
}

}  // namespace
}  // namespace vexil::testing
