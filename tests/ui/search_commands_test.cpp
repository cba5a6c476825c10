// The "Szukanie" menu driven through the real prompt: find and find-next, the relative search and
// its steps, the pointer search, and going to an address.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "rom/search.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/modal_answer.h"
#include "ui/main/page_layout.h"

namespace vexil::testing {
namespace {

enum class Close { Find, FindNext, CloseBox };

class TForm1Search : public Form1Fixture {
 protected:
  // An image of `rows` rows of filler with the given bytes put at their offsets.
  void OpenImage(int rows, const std::vector<std::pair<std::uint32_t, std::string>>& puts,
                 const std::string& table = {}) {
    bytes_.assign(static_cast<std::size_t>(rows) * 16, 0x2E);
    for (const auto& [offset, text] : puts) {
      std::copy(text.begin(), text.end(), bytes_.begin() + offset);
    }
    if (!table.empty()) WriteFile(QStringLiteral("game.tbl"), table);
    Open(WriteRom(QStringLiteral("game.gb"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
    Hex().setFocus();
  }

  TFDialog& Prompt() { return *fDialog_; }

  // The prompt opens; `check` sees it as it opened (the main window disabled below it), then the
  // user types `typed` over the selected text, unless it is null, and closes it as `close` says.
  void ExpectPrompt(const QString& typed, Close close, std::function<void(TFDialog&)> check = {}) {
    script_.ExpectModal(QStringLiteral("FDialog"), [=, this](QDialog& form) {
      return AnswerAsUser(form, [&](QDialog&) {
        EXPECT_FALSE(Form().isEnabled());
        EXPECT_TRUE(Prompt().isEnabled());
        if (check) check(Prompt());
        if (!typed.isNull()) TypeText(Prompt().FindText, typed);
        switch (close) {
          case Close::Find:
            QTest::mouseClick(Prompt().BFind, Qt::LeftButton);
            break;
          case Close::FindNext:
            QTest::mouseClick(Prompt().BFindNext, Qt::LeftButton);
            break;
          case Close::CloseBox:
            Prompt().close();
            break;
        }
      });
    });
  }

  void Trigger(const char* item) {
    Item(item)->trigger();
    QApplication::processEvents();
    // The headless platform gives no window the activation back when a dialog closes.
    QApplication::setActiveWindow(form_.get());
  }
  // The window after a command: enabled again, the wait panel gone.
  void ExpectWindowBack() {
    EXPECT_TRUE(Form().isEnabled());
    EXPECT_FALSE(Form().WaitMessage->isVisible());
  }
  // JumpTo's result: the hit's row on top as far as the scroll bar goes, the cursor on the hit
  // and `length` cells from it selected in its line, "Poz:" and the address highlight on it.
  void ExpectShown(std::uint32_t offset, int length) {
    EXPECT_EQ(Form().LastJumpOffset(), offset);
    const int position = Form().Scroll->value();
    EXPECT_EQ(position, std::min<int>(offset / 16, Form().Scroll->maximum()));
    const int row = static_cast<int>(offset / 16) - position;
    const int col = static_cast<int>(offset % 16);
    EXPECT_LT(row, PageRows());
    EXPECT_EQ(Form().CursorOffset(), offset);
    EXPECT_EQ(Hex().CurrentCell(), QPoint(col, row));
    EXPECT_EQ(Hex().Selection(), (GridRect{col, row, col + std::max(length, 1) - 1, row}));
    EXPECT_EQ(Adres().CurrentCell(), QPoint(0, row));
    EXPECT_EQ(Form().StatusText(0), QStringLiteral("Poz: ") + QString::fromLatin1(HexText(
                                                                  offset, Form().AddressDigits())));
  }
  // "&Znajdź..." with `typed` and its first button.
  void Find(const QString& typed) {
    ExpectPrompt(typed, Close::Find, [](TFDialog& prompt) { prompt.FindText->selectAll(); });
    Trigger("ZnajdtAltF1");
  }
  void F3() {
    QTest::keyClick(&Hex(), Qt::Key_F3);
    QApplication::processEvents();
  }
  void SetHeight(int height) {
    Form().resize(Form().width(), height);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  std::vector<std::uint8_t> bytes_;
};

constexpr char kAbTable[] = "41=A\r\n42=B\r\n43=C\r\n";

// --- find and find-next --------------------------------------------------------------------

TEST_F(TForm1Search, FindAsksWithTheLastTextAndShowsTheFirstHitFromTheStart) {
  OpenImage(80, {{0x123, "ABC"}, {0x405, "ABC"}}, kAbTable);
  Form().Scroll->setValue(40);  // past the first hit: "Znajdź" still starts at 0
  ExpectPrompt(QStringLiteral("AB"), Close::Find, [this](TFDialog& prompt) {
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Szukanie"));
    EXPECT_EQ(prompt.FindText->text(), QString());
    EXPECT_EQ(prompt.BFind->text(), QStringLiteral("Znajdź"));
    EXPECT_EQ(prompt.BFindNext->text(), QStringLiteral("Znajdź Następny"));
    EXPECT_TRUE(prompt.BFindNext->isVisible());
    EXPECT_TRUE(prompt.typ_danych->isVisible());
    EXPECT_EQ(prompt.TEXT->text(), QStringLiteral("Numer:"));
    EXPECT_EQ(prompt.PromptMode(), 0);
    EXPECT_TRUE(Form().WaitMessage->isVisible());
  });
  Trigger("ZnajdtAltF1");
  ExpectWindowBack();
  ExpectShown(0x123, 2);
  EXPECT_EQ(search_.LastSearchText, "AB");
  EXPECT_EQ(search_.SearchStart, 0u);

  // The next prompt opens with the last text.
  ExpectPrompt({}, Close::Find,
               [](TFDialog& prompt) { EXPECT_EQ(prompt.FindText->text(), QStringLiteral("AB")); });
  Trigger("ZnajdtAltF1");
  ExpectShown(0x123, 2);
}

TEST_F(TForm1Search, SecondButtonAndTheCloseBoxGoOnFromTheSecondRowOnView) {
  OpenImage(80, {{0x103, "AB"}, {0x115, "AB"}, {0x300, "AB"}}, kAbTable);
  for (const Close close : {Close::FindNext, Close::CloseBox}) {
    Form().Scroll->setValue(0x10);  // the first hit is in the first line, the second in the next
    ExpectPrompt(QStringLiteral("AB"), close);
    Trigger("ZnajdtAltF1");
    ExpectWindowBack();
    ExpectShown(0x115, 2);
    EXPECT_EQ(search_.SearchStart, 0u);
  }
  // Right after a hit, with the view where it left it, they go on past that hit as F3 does.
  Find(QStringLiteral("AB"));
  ExpectShown(0x103, 2);
  ExpectPrompt({}, Close::FindNext);
  Trigger("ZnajdtAltF1");
  ExpectShown(0x115, 2);
}

TEST_F(TForm1Search, HexModeSearchesThePairsAndSelectsHalfTheCharacters) {
  OpenImage(80, {{0x2A0, "\x41\x04"}, {0x350, "\x41\x42\x43"}});
  const struct {
    const char* typed;
    std::uint32_t hit;
    int cells;
  } cases[] = {{"414243", 0x350, 3}, {"41 4", 0x2A0, 2}};
  for (const auto& c : cases) {
    ExpectPrompt(QString::fromLatin1(c.typed), Close::Find, [](TFDialog& prompt) {
      QTest::mouseClick(prompt.hex, Qt::LeftButton);
      prompt.FindText->selectAll();  // typing replaces the last text
    });
    Trigger("ZnajdtAltF1");
    ExpectShown(c.hit, c.cells);
  }
  EXPECT_TRUE(Prompt().HexChecked());  // the radio stays as the user left it
}

TEST_F(TForm1Search, NothingFoundLeavesTheViewAndSaysNothing) {
  OpenImage(80, {}, kAbTable);
  Form().Scroll->setValue(5);
  ClickCell(Hex(), 3, 2);
  const QString status = Form().StatusText(0);
  ExpectPrompt(QStringLiteral("ABC"), Close::Find);
  Trigger("ZnajdtAltF1");
  ExpectWindowBack();
  EXPECT_EQ(Form().Scroll->value(), 5);
  EXPECT_EQ(Hex().CurrentCell(), QPoint(3, 2));
  EXPECT_EQ(Form().StatusText(0), status);
  EXPECT_EQ(search_.LastSearchText, "ABC");  // kept, found or not
}

TEST_F(TForm1Search, F3FindsTheNextHitWithoutAPrompt) {
  OpenImage(120, {{0x105, "AB"}, {0x108, "AB"}, {0x333, "AB"}, {0x5A0, "AB"}}, kAbTable);
  Trigger("ZnajdZnw1");  // before any search: nothing, and no prompt
  EXPECT_EQ(Form().Scroll->value(), 0);

  ExpectPrompt(QStringLiteral("AB"), Close::Find);
  Trigger("ZnajdtAltF1");
  ExpectShown(0x105, 2);
  // From one byte past the hit: a second match in the same row is found.
  for (const std::uint32_t next : {0x108u, 0x333u, 0x5A0u}) {
    F3();
    EXPECT_TRUE(Form().isEnabled());
    ExpectShown(next, 2);
  }
  EXPECT_EQ(search_.SearchStart, 0u);
}

constexpr char kHelloTable[] = "48=H\r\n65=e\r\n6C=l\r\n6F=o\r\n";

TEST_F(TForm1Search, F3GoesFromHelloToTheHelloEightBytesOnAndThenToTheNext) {
  OpenImage(0x100, {{0x600, "Hello"}, {0x608, "Hello"}, {0xA00, "Hello"}}, kHelloTable);
  Find(QStringLiteral("Hello"));
  ExpectShown(0x600, 5);
  F3();
  ExpectShown(0x608, 5);
  F3();
  ExpectShown(0xA00, 5);
  // None left: the view stays on the last hit and nothing is said (a box would fail the test).
  F3();
  ExpectShown(0xA00, 5);
}

// The hits of the last page, at every window height and with the last page full, partial or
// the whole image: F3 shows each once, in order, and past the last leaves the view on it and
// says nothing, however often it is pressed.
TEST_F(TForm1Search, F3WalksTheLastPagesHitsOnceEach) {
  for (const int height : {260, 301, 337, 420}) {
    SetHeight(height);
    const int page = PageRows();
    for (const int rows : {page + 3, page + 1, page, 5}) {
      SCOPED_TRACE(::testing::Message() << "height " << height << ", " << rows << " rows");
      const auto at = [rows](int fromEnd, int col) {
        return static_cast<std::uint32_t>((rows - fromEnd) * 16 + col);
      };
      // two in one row, one across a row's end, one ending at the image's last byte
      const std::vector<std::uint32_t> hits = {at(3, 5), at(2, 15), at(1, 2), at(1, 9), at(1, 14)};
      std::vector<std::pair<std::uint32_t, std::string>> puts;
      for (const std::uint32_t hit : hits) puts.emplace_back(hit, "AB");
      OpenImage(rows, puts, kAbTable);
      Find(QStringLiteral("AB"));
      ExpectShown(hits[0], 2);
      for (std::size_t k = 1; k < hits.size(); ++k) {
        F3();
        ExpectShown(hits[k], 2);
      }
      for (int press = 0; press < 3; ++press) {
        F3();
        ExpectShown(hits.back(), 2);
      }
    }
  }
}

// A move of the page or of the cursor between two presses makes F3 start from the second line on
// view again.
TEST_F(TForm1Search, AMoveBetweenPressesMakesF3StartFromTheSecondRow) {
  OpenImage(0x100, {{0x600, "AB"}, {0x608, "AB"}, {0x700, "AB"}}, kAbTable);
  const struct {
    const char* name;
    std::function<void()> move;
    std::uint32_t next;
  } cases[] = {
      {"nothing", [] {}, 0x608},
      {"scroll bar down", [this] { Form().Scroll->setValue(Form().Scroll->value() + 1); }, 0x700},
      {"scroll bar up", [this] { Form().Scroll->setValue(Form().Scroll->value() - 1); }, 0x600},
      {"Down", [this] { QTest::keyClick(&Hex(), Qt::Key_Down); }, 0x700},
      {"Right", [this] { QTest::keyClick(&Hex(), Qt::Key_Right); }, 0x700},
      {"click", [this] { ClickCell(Hex(), 3, 2); }, 0x700},
      {"click on the hit", [this] { ClickCell(Hex(), 0, 0); }, 0x700},
      {"wheel", [this] { Wheel(Hex(), -120); }, 0x700},
      {"F5 to the hit", [this] { QTest::keyClick(&Hex(), Qt::Key_F5); }, 0x700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Find(QStringLiteral("AB"));
    ExpectShown(0x600, 2);
    c.move();
    QApplication::processEvents();
    F3();
    ExpectShown(c.next, 2);
  }
}

// A character the table has no one-byte entry for would drop out of the pattern: "d@r#a%g^o&n"
// would find "dragon". The text is refused, saying which character, and nothing is searched.
TEST_F(TForm1Search, ATextTheTableCannotEncodeIsRefusedAndSearchesNothing) {
  OpenImage(80, {{0x300, "dragon"}, {0x400, "r#a"}},
            "61=a\r\n64=d\r\n67=g\r\n6E=n\r\n6F=o\r\n72=r\r\n"
            "23=#\r\nB9=\xB9\r\n");
  Form().Scroll->setValue(5);
  ClickCell(Hex(), 3, 2);
  const QString status = Form().StatusText(0);
  const auto expectRefusal = [this](const QString& character) {
    script_.ExpectMessageBox(
        QStringLiteral("Tablica nie ma wpisu dla znaku \"%1\": tekstu nie szukano.").arg(character),
        QMessageBox::Ok,
        [](const MessageRequest& request) { EXPECT_EQ(request.caption, QStringLiteral("Błąd!")); });
  };
  const auto expectUnmoved = [&] {
    ExpectWindowBack();
    EXPECT_EQ(Form().Scroll->value(), 5);
    EXPECT_EQ(Hex().CurrentCell(), QPoint(3, 2));
    EXPECT_EQ(Form().StatusText(0), status);
  };
  ExpectPrompt(QStringLiteral("d@r#a%g^o&n"), Close::Find);
  expectRefusal(QStringLiteral("@"));
  Trigger("ZnajdtAltF1");
  expectUnmoved();
  EXPECT_EQ(search_.LastSearchText, "d@r#a%g^o&n");  // kept for the next prompt
  // F3 and the prompt's second button refuse it too.
  expectRefusal(QStringLiteral("@"));
  F3();
  expectUnmoved();
  ExpectPrompt(QStringLiteral("ąę"), Close::FindNext,
               [](TFDialog& prompt) { prompt.FindText->selectAll(); });
  expectRefusal(QStringLiteral("ę"));
  Trigger("ZnajdtAltF1");
  expectUnmoved();
  // Covered, the same letters are found; Polish letters are the table's Windows-1250 bytes.
  Find(QStringLiteral("r#a"));
  ExpectShown(0x400, 3);
}

// --- relative search -----------------------------------------------------------------------

TEST_F(TForm1Search, RelativeSearchListsTheHitsAndBuildsAnAlphabetWithoutATable) {
  // "hello" with "a" on 0x80; the second and third hits on other bases.
  OpenImage(80, {{0x100, "\x87\x84\x8B\x8B\x8E"},
                 {0x205, "\x17\x14\x1B\x1B\x1E"},
                 {0x3F0, "\xF7\xF4\xFB\xFB\xFE"}});
  ExpectPrompt(QStringLiteral("hello"), Close::Find, [](TFDialog& prompt) {
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Relatywne Szukanie"));
    EXPECT_EQ(prompt.FindText->text(), QString());
    EXPECT_FALSE(prompt.BFindNext->isVisible());
    EXPECT_FALSE(prompt.typ_danych->isVisible());
  });
  script_.ExpectMessageBox(QStringLiteral("256\r\n517\r\n1008\r\n3 Adresów"));
  Trigger("RelatyvneSzukanie1");
  ExpectWindowBack();
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Szukano 1/3"));
  ExpectShown(0x100, 5);
  EXPECT_EQ(tab_.Counts[0], 26);
  EXPECT_EQ(tab_.Keys1[0], std::string("80"));
  EXPECT_EQ(std::string_view(tab_.Texts1[25]), "z");
  // The page on view reads through the new alphabet.
  EXPECT_TRUE(Text().Cell(0, 0).startsWith(QStringLiteral("hello")));
}

TEST_F(TForm1Search, AlphabetRedrawsThePageEvenWhenTheHitIsAlreadyOnTop) {
  OpenImage(80, {{0x003, "\x87\x84\x8B\x8B\x8E"}});
  ExpectPrompt(QStringLiteral("hello"), Close::Find);
  script_.ExpectMessageBox(QStringLiteral("3\r\n1 Adresów"));
  Trigger("RelatyvneSzukanie1");
  EXPECT_EQ(Form().Scroll->value(), 0);
  EXPECT_EQ(Text().Cell(0, 0).mid(3, 5), QStringLiteral("hello"));
}

// More than the 31 hits the list keeps: the box says how many matched in all.
TEST_F(TForm1Search, RelativeSearchPastThirtyOneHitsSaysHowManyInAll) {
  std::vector<std::pair<std::uint32_t, std::string>> puts;
  for (std::uint32_t k = 0; k < 40; ++k) puts.emplace_back(0x40 + k * 16, "\x10\x11\x12");
  OpenImage(80, puts);
  QString message;
  for (std::uint32_t k = 0; k < 31; ++k)
    message += QString::number(0x40 + k * 16) + QStringLiteral("\r\n");
  message += QStringLiteral("31 Adresów\r\nPasujących miejsc w sumie: 40.");
  ExpectPrompt(QStringLiteral("abc"), Close::Find);
  script_.ExpectMessageBox(message);
  Trigger("RelatyvneSzukanie1");
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Szukano 1/31"));
  // Exactly 31: the list is all there is.
  OpenImage(80,
            std::vector<std::pair<std::uint32_t, std::string>>(puts.begin(), puts.begin() + 31));
  message.chop(QStringLiteral("\r\nPasujących miejsc w sumie: 40.").size());
  ExpectPrompt(QStringLiteral("abc"), Close::Find);
  script_.ExpectMessageBox(message);
  Trigger("RelatyvneSzukanie1");
}

// "b" found on the byte 00 puts "a" on -1, which is a base like any other: the provisional
// alphabet is built from it.
TEST_F(TForm1Search, RelativeSearchWhoseLowerBaseIsMinusOneBuildsTheAlphabet) {
  OpenImage(80, {{0x100, std::string("\x00\xFF\x12", 3)}});
  ExpectPrompt(QStringLiteral("bat"), Close::Find);
  script_.ExpectMessageBox(QStringLiteral("256\r\n1 Adresów"));
  Trigger("RelatyvneSzukanie1");
  EXPECT_EQ(search_.LowerBase, std::optional<std::int16_t>(-1));
  EXPECT_EQ(tab_.Counts[0], 26);
  EXPECT_EQ(tab_.Keys1[0], std::string("FFFFFFFF"));
  EXPECT_EQ(tab_.Keys1[1], std::string("00"));
  EXPECT_EQ(std::string_view(tab_.Texts1[1]), "b");
  EXPECT_EQ(tab_.Keys1[25], std::string("18"));
  EXPECT_EQ(std::string_view(tab_.Texts1[25]), "z");
}

TEST_F(TForm1Search, RelativeSearchWithATableLeavesItAlone) {
  OpenImage(80, {{0x100, "\x87\x84\x8B\x8B\x8E"}}, kAbTable);
  const Tab before = tab_;
  ExpectPrompt(QStringLiteral("hello"), Close::Find);
  script_.ExpectMessageBox(QStringLiteral("256\r\n1 Adresów"));
  Trigger("RelatyvneSzukanie1");
  EXPECT_EQ(tab_.Counts, before.Counts);
  EXPECT_EQ(tab_.Keys1[0], before.Keys1[0]);
}

TEST_F(TForm1Search, RelativeSearchWithoutHitsSaysZeroAndStaysWhereItWas) {
  OpenImage(80, {});
  Form().Scroll->setValue(3);
  ExpectPrompt(QStringLiteral("xyzzy"), Close::Find);
  script_.ExpectMessageBox(QStringLiteral("0 Adresów"));
  Trigger("RelatyvneSzukanie1");
  ExpectWindowBack();
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Szukano 1/0"));
  EXPECT_EQ(Form().Scroll->value(), 3);
  // The step commands have nothing to show.
  Trigger("ZnajdNastpne1");
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Szukane 1/0"));
  EXPECT_EQ(Form().Scroll->value(), 3);
}

TEST_F(TForm1Search, ClosedRelativePromptSearchesNothing) {
  OpenImage(80, {{0x100, "\x87\x84\x8B\x8B\x8E"}});
  ExpectPrompt(QStringLiteral("hello"), Close::CloseBox);
  Trigger("RelatyvneSzukanie1");
  ExpectWindowBack();
  EXPECT_EQ(search_.RelCount, 0);
  EXPECT_EQ(Form().Scroll->value(), 0);
}

TEST_F(TForm1Search, StepsWalkTheHitsForwardWrappingAndBackStoppingAtTheFirst) {
  OpenImage(80, {{0x100, "\x87\x84\x8B\x8B\x8E"},
                 {0x205, "\x17\x14\x1B\x1B\x1E"},
                 {0x3F0, "\xF7\xF4\xFB\xFB\xFE"}});
  ExpectPrompt(QStringLiteral("hello"), Close::Find);
  script_.ExpectMessageBox(QStringLiteral("256\r\n517\r\n1008\r\n3 Adresów"));
  Trigger("RelatyvneSzukanie1");
  const struct {
    const char* item;
    const char* status;
    std::uint32_t offset;
  } steps[] = {
      {"ZnajdNastpne1", "Szukane 2/3", 0x205},    {"ZnajdNastpne1", "Szukane 3/3", 0x3F0},
      {"ZnajdNastpne1", "Szukane 1/3", 0x100},    {"ZnajdNastpne1", "Szukane 2/3", 0x205},
      {"ZnajdPoprzednie1", "Szukane 1/3", 0x100}, {"ZnajdPoprzednie1", "Szukane 1/3", 0x100}};
  for (const auto& step : steps) {
    Trigger(step.item);
    EXPECT_EQ(Form().StatusText(2), QString::fromLatin1(step.status)) << step.item;
    ExpectShown(step.offset, 1);
  }
  // The shortcuts reach the same commands.
  QTest::keyClick(&Hex(), Qt::Key_Period, Qt::AltModifier);
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Szukane 2/3"));
  QTest::keyClick(&Hex(), Qt::Key_Comma, Qt::AltModifier);
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("Szukane 1/3"));
}

// --- pointer search ------------------------------------------------------------------------

TEST_F(TForm1Search, PointerSearchLooksForTheCursorsLittleEndianPointerFromTheStart) {
  OpenImage(0x200, {{0x0AE, "\x34\x12"}, {0x0B4, "\x34\x12"}, {0x1A01, "\x34\x12"}});
  Form().Scroll->setValue(0x123);
  ClickCell(Hex(), 4, 0);  // offset 1234h
  ExpectPrompt({}, Close::Find, [this](TFDialog& prompt) {
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Szukanie Wskaźnika"));
    EXPECT_EQ(prompt.FindText->text(), QStringLiteral("3412"));
    EXPECT_TRUE(prompt.HexChecked());
    EXPECT_EQ(prompt.PromptMode(), 1);
    EXPECT_FALSE(prompt.typ_danych->isVisible());
    EXPECT_FALSE(Form().WaitMessage->isVisible());
  });
  Trigger("ZnajdzPointer1");
  ExpectWindowBack();
  ExpectShown(0x0AE, 2);
  EXPECT_EQ(search_.LastSearchText, "3412");
  // F3 goes on to the next occurrence of the same pointer, in hex mode, from one byte past the
  // hit: the one in the same row is not passed over.
  F3();
  ExpectShown(0x0B4, 2);
  F3();
  ExpectShown(0x1A01, 2);
  EXPECT_TRUE(Prompt().HexChecked());
  // After a move, from the second row on view.
  Form().Scroll->setValue(0x09);
  F3();
  ExpectShown(0x0AE, 2);
}

TEST_F(TForm1Search, PointerSearchSearchesTheTextAsTheUserLeftIt) {
  OpenImage(0x40, {{0x50, std::string("\x05\x00", 2)}, {0x160, std::string("\x07\x00", 2)}});
  ClickCell(Hex(), 5, 0);
  ExpectPrompt(QStringLiteral("0700"), Close::Find, [](TFDialog& prompt) {
    EXPECT_EQ(prompt.FindText->text(), QStringLiteral("0500"));
  });
  Trigger("ZnajdzPointer1");
  EXPECT_EQ(search_.LastSearchText, "0700");
  ExpectShown(0x160, 2);
}

// --- go to address -------------------------------------------------------------------------

TEST_F(TForm1Search, GoToTakesDecimalOrHexAndOffersTheLastOffsetInDecimal) {
  OpenImage(0x100, {});
  const struct {
    const char* typed;
    std::uint32_t offset;
  } cases[] = {{"100", 100}, {"100h", 0x100}, {"1ffh", 0x1FF}, {"1000", 1000}};
  std::uint32_t last = 0;
  for (const auto& c : cases) {
    ExpectPrompt(QString::fromLatin1(c.typed), Close::Find, [last](TFDialog& prompt) {
      EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Skocz do..."));
      EXPECT_EQ(prompt.BFind->text(), QStringLiteral("&OK"));
      EXPECT_EQ(prompt.FindText->text(), QString::number(last));
      EXPECT_EQ(prompt.PromptMode(), 1);
    });
    Trigger("Goto1");
    ExpectWindowBack();
    ExpectShown(c.offset, 1);
    last = c.offset;
  }
  // F5 comes back from anywhere.
  Form().Scroll->setValue(0);
  QTest::keyClick(&Hex(), Qt::Key_F5);
  ExpectShown(1000, 1);
}

TEST_F(TForm1Search, GoToABadNumberShowsTheConversionErrorAndGivesTheWindowBack) {
  OpenImage(0x100, {});
  Form().Scroll->setValue(7);
  for (const char* typed : {"12H", "1 2"}) {
    ExpectPrompt(QString::fromLatin1(typed), Close::Find);
    script_.ExpectErrorBox(
        QStringLiteral("'%1' is not a valid integer value.").arg(QString::fromLatin1(typed)));
    Trigger("Goto1");
    ExpectWindowBack();
    EXPECT_EQ(Form().Scroll->value(), 7);
  }
}

TEST_F(TForm1Search, GoToPastTheEndOrClosedChangesNothing) {
  OpenImage(0x100, {});
  Form().Scroll->setValue(7);
  ExpectPrompt(QStringLiteral("-5"), Close::Find);
  Trigger("Goto1");
  ExpectPrompt(QStringLiteral("10"), Close::CloseBox);
  Trigger("Goto1");
  ExpectWindowBack();
  EXPECT_EQ(Form().Scroll->value(), 7);
  EXPECT_EQ(Form().LastJumpOffset(), 0u);
  // Before any jump, F5 goes to offset 0.
  QTest::keyClick(&Hex(), Qt::Key_F5);
  ExpectShown(0, 1);
}

}  // namespace
}  // namespace vexil::testing
