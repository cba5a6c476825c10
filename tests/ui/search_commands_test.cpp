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
  // JumpTo's result: the hit's row on top (as far as the scroll bar goes), `length` cells from
  // the hit's column selected in the first line.
  void ExpectShown(std::uint32_t offset, int length) {
    EXPECT_EQ(Form().LastJumpOffset(), offset);
    EXPECT_EQ(Form().Scroll->value(), std::min<int>(offset / 16, Form().Scroll->maximum()));
    const int col = static_cast<int>(offset % 16);
    EXPECT_EQ(Hex().Selection(), (GridRect{col, 0, col + std::max(length, 1) - 1, 0}));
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

TEST_F(TForm1Search, F3FindsTheNextHitFromTheSecondRowWithoutAPrompt) {
  OpenImage(120, {{0x105, "AB"}, {0x108, "AB"}, {0x333, "AB"}, {0x5A0, "AB"}}, kAbTable);
  Trigger("ZnajdZnw1");  // before any search: nothing, and no prompt
  EXPECT_EQ(Form().Scroll->value(), 0);

  ExpectPrompt(QStringLiteral("AB"), Close::Find);
  Trigger("ZnajdtAltF1");
  ExpectShown(0x105, 2);
  // The hit's row is on top, so a second match in that row is passed over.
  QTest::keyClick(&Hex(), Qt::Key_F3);
  EXPECT_TRUE(Form().isEnabled());
  ExpectShown(0x333, 2);
  QTest::keyClick(&Hex(), Qt::Key_F3);
  ExpectShown(0x5A0, 2);
  EXPECT_EQ(search_.SearchStart, 0u);
}

TEST_F(TForm1Search, F3InTheLastPageFindsTheSameHitAgain) {
  const int rows = PageRows() + 2;
  const std::uint32_t hit =
      static_cast<std::uint32_t>(rows - 1) * 16 + 14;  // ends at the last byte
  OpenImage(rows, {{hit, "AB"}}, kAbTable);
  ExpectPrompt(QStringLiteral("AB"), Close::Find);
  Trigger("ZnajdtAltF1");
  ExpectShown(hit, 2);
  QTest::keyClick(&Hex(), Qt::Key_F3);
  ExpectShown(hit, 2);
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
  OpenImage(0x200, {{0x0AE, "\x34\x12"}, {0x1A01, "\x34\x12"}});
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
  // F3 goes on to the next occurrence of the same pointer, in hex mode.
  QTest::keyClick(&Hex(), Qt::Key_F3);
  ExpectShown(0x1A01, 2);
  EXPECT_TRUE(Prompt().HexChecked());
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
