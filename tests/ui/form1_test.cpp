/*
 * Drives the main window through menu items, key presses and scripted dialogs, then checks the
 * caption, status panels, grids, recent-file list, image and files on disk. Answers to dialogs are
 * queued on script_ before the action that raises them, since the dialog comes up while that
 * action is still running. Opening a file fills the image in rom_ and the table in tab_, and the
 * hex, address and text grids show one page of it chosen by the scroll bar. Tests that close,
 * refuse or save a file read those same objects to see what was kept and what was released.
 */
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>

#include <unistd.h>
#include <cerrno>

#include "platform/errors.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tools/messages.h"
#include "widgets/cp1250.h"

namespace vexil::testing {
namespace {

using TForm1Start = Form1Fixture;

// Fixes the state before any file is opened; later tests rely on it, for instance that the caption
// is the bare "ar" and the scroll bar is disabled.
TEST_F(TForm1Start, ShowsNoFileAndTheEmptyStatus) {
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar"));
  EXPECT_FALSE(Form().FileOpen());
  EXPECT_FALSE(Form().RomFreed());
  EXPECT_EQ(Form().StatusText(0), QString());
  EXPECT_EQ(Form().StatusText(1), QStringLiteral("TABLICA PUSTA"));
  EXPECT_EQ(Form().StatusText(3), QString());
  EXPECT_FALSE(Form().Scroll->isEnabled());
  EXPECT_FALSE(Form().WaitMessage->isVisible());
  EXPECT_EQ(Form().WaitMessage->text(), QStringLiteral("Prosze Czekać.."));
  EXPECT_FALSE(Form().Model().IsOpen());
  EXPECT_EQ(Form().Model().TopRow(), 0);
  EXPECT_FALSE(Form().MarkRect().has_value());
  EXPECT_EQ(Hex().ColCount(), 16);
  EXPECT_EQ(Hex().ColWidth(0), 18);
  EXPECT_EQ(Adres().ColWidth(0), 60);
  EXPECT_EQ(Text().ColWidth(0), 160);
  // The text column keeps 60 rows whatever the window's height, so it can serve as the measure for
  // the other two.
  EXPECT_EQ(Text().RowCount(), 60);
  // The hex and address columns have exactly the rows the text column shows whole.
  EXPECT_GT(PageRows(), 0);
  EXPECT_EQ(Hex().RowCount(), PageRows());
  EXPECT_EQ(Adres().RowCount(), PageRows());
  EXPECT_FALSE(Text().isEnabled());
  EXPECT_FALSE(Adres().isEnabled());
  EXPECT_EQ(Text().font().pixelSize(), 13);
  EXPECT_EQ(Text().font().family(), QStringLiteral("Microsoft Sans Serif"));
  EXPECT_EQ(Form().font().pixelSize(), 11);
  // The address font: one pixel taller than the text's, half the text's height wide on average.
  EXPECT_EQ(Adres().font().pixelSize(), 14);
  // Integer halving of the 13 pixel text font: 13 / 2 = 6.
  EXPECT_EQ(QFontMetrics(Adres().font()).averageCharWidth(), 6);
  // Captions and patterns alternate, separated by "|": the first pair shows files of any name, the
  // second only tables.
  EXPECT_EQ(Form().OpenD().Filter(),
            QStringLiteral("Wszystkie pliki|*|Plik tablicy znaków|*.tbl;"));
  EXPECT_EQ(Form().SaveD().Filter(), Form().OpenD().Filter());
  const int widths[] = {150, 90, 120, 50};
  for (int i = 0; i < 4; ++i) {
    // The panels are looked up by object name, Panel0 to Panel3, so renaming one in the window
    // breaks this lookup.
    EXPECT_EQ(Form().findChild<QLabel*>(QStringLiteral("Panel%1").arg(i))->width(), widths[i]) << i;
  }
}

// Runs Exit twice, first with nothing open and then with a loaded image, because only the second
// case has memory to release.
TEST_F(TForm1Start, ExitClosesTheWindowAndReleasesTheImage) {
  Item("Wyjcie1")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_FALSE(Form().FileOpen());

  // Closing hides the window without destroying the form, so the same object can be shown and used
  // again.
  Form().show();
  Open(WriteRom(QStringLiteral("game.gb"), Letters(0x40)));
  // Proves the image was really loaded; otherwise the zero size checked after Exit would say
  // nothing about its release.
  ASSERT_EQ(rom_.RomSize(), 0x40u);
  Item("Wyjcie1")->trigger();
  EXPECT_FALSE(Form().isVisible());
  EXPECT_FALSE(Form().FileOpen());
  EXPECT_EQ(rom_.RomSize(), 0u);
}

// --- the menu --------------------------------------------------------------------------

struct MenuCase {
  // Object name used to find the action. It also becomes the test's name, so it must be unique and
  // hold only ASCII letters, digits or underscores.
  const char* name;
  const char* caption;  // UTF-8
  const char* keys;     // portable text of the shortcut, empty for none
};

// Form1Fixture is not itself a parameterized fixture, so the parameter support is mixed in through
// WithParamInterface.
class TForm1Menu : public Form1Fixture, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TForm1Menu, ItemHasItsCaptionAndShortcut) {
  const MenuCase& c = GetParam();
  QAction* item = Item(c.name);
  // Stops here when no action has that name, before the pointer is used below.
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
  // Compares key sequences rather than strings. An empty text gives an empty sequence, which
  // equals that of an item with no shortcut.
  EXPECT_EQ(item->shortcut(), QKeySequence::fromString(QString::fromLatin1(c.keys)));
}

// One row per menu item. The lambda at the end names each case after its item, giving for example
// Items/TForm1Menu.ItemHasItsCaptionAndShortcut/LF1, so a failure points straight at the item.
INSTANTIATE_TEST_SUITE_P(
    Items, TForm1Menu,
    ::testing::Values(
        MenuCase{"NowytCtrlN1", "&Nowy", "Ctrl+N"}, MenuCase{"OtwtCtrlO1", "&Otwóż...", "Ctrl+O"},
        MenuCase{"LF1", "1.", "Shift+F1"}, MenuCase{"LF5", "5.", "Shift+F5"},
        MenuCase{"Zamknij1", "Zam&knij", ""}, MenuCase{"Zapisz1", "&Zapisz", "Ctrl+S"},
        MenuCase{"ZapiszJako1", "Zapisz &Jako...", ""},
        MenuCase{"PodgldDruku1", "P&odgląd Druku", ""},
        MenuCase{"DrukujtCtrlP1", "&Drukuj...", "Ctrl+P"}, MenuCase{"Wyjcie1", "&Wyjście", ""},
        MenuCase{"CofnijtCtrlZ1", "&Cofnij", "Ctrl+Z"},
        MenuCase{"PonowtCtrlY1", "&Ponów", "Ctrl+Y"},
        MenuCase{"KopiujtCtrlC1", "&Kopiuj", "Ctrl+C"},
        MenuCase{"KopiujjakoText1", "Kopiuj jako &Text", ""}, MenuCase{"Wklej1", "Wklej", "Ctrl+V"},
        MenuCase{"ZaznaczWszystkotCtrlA1", "Z&aznacz Wszystko", "Ctrl+A"},
        MenuCase{"EdytujHex1", "Hex'a...", "Alt+Return"},
        MenuCase{"WstawtCtrlIns1", "&Dodaj do tablicy...", "Ctrl+Ins"},
        MenuCase{"PreferencjetAltEnter1", "Pr&eferencje...", "Alt+P"},
        MenuCase{"ZnajdtAltF1", "&Znajdź...", "Alt+F3"},
        MenuCase{"ZnajdZnw1", "Znaj&dź następny", "F3"}, MenuCase{"Zastp1", "Zastą&p...", ""},
        MenuCase{"RelatyvneSzukanie1", "Znajdź &Relatywnie...", "F4"},
        MenuCase{"ZnajdNastpne1", "Znajdź &następny", "Alt+."},
        MenuCase{"ZnajdPoprzednie1", "Znajdź &poprzedni", "Alt+,"},
        MenuCase{"ZnajdzPointer1", "Znajdź wskaźnik...", "F6"},
        MenuCase{"Goto1", "&Skocz do...", "Alt+F5"}, MenuCase{"GotoZnw1", "S&kocz znów", "F5"},
        MenuCase{"OtwTablice1", "Otwóż tablice...", ""},
        MenuCase{"CloseTable1", "Zamknij tablice", ""},
        MenuCase{"EditTable1", "Edytuj tablice...", ""},
        MenuCase{"SaveTable1", "Zapisz tablice", "Shift+S"},
        MenuCase{"AddBookMark1", "Dodaj zakładkę", ""},
        MenuCase{"DeleteBokmark1", "Usuń zakładkę", ""},
        MenuCase{"EmulateRom1", "Emulacja Rom'u...", "F9"},
        MenuCase{"EmulateReset1", "Emulate Clear", "Ctrl+F9"}, MenuCase{"Options1", "Opcje...", ""},
        MenuCase{"Hexadecymalne1", "&Hex-adecymalne", ""},
        MenuCase{"Dziesitne1", "&Dziesiętne", ""}, MenuCase{"ByteBajt1", "&Byte(Bajt)", ""},
        MenuCase{"UnsignedBezznaku1", "&Unsigned(Bezznaku)", ""},
        MenuCase{"PasekNarzdzi1", "Pasek &Narzędzi", ""},
        MenuCase{"PasekStatusu1", "Pasek &Statusu", ""},
        MenuCase{"Ustawienia1", "&Ustawienia...", ""},
        MenuCase{"AdresStartu1", "Adres Startu", "Ctrl+Alt+S"},
        MenuCase{"AdresKoca1", "Adres Końca", "Ctrl+Alt+E"},
        MenuCase{"Zrzucaj1", "Zrzucaj...", "Ctrl+Alt+D"},
        MenuCase{"Wklejzpliku1", "Wstaw z pliku...", "Ctrl+Alt+I"},
        MenuCase{"PorwnujtAltF1", "&Porównuj...", "Alt+F6"},
        // Shown with F6, which belongs to "Znajdź wskaźnik...".
        MenuCase{"PorwnujZnwtF1", "Porównuj &Znów\tF6", ""},
        MenuCase{"GenerujSumkontrolnt", "&Generuj Sumękontrolną", "F12"},
        MenuCase{"O1", "&O Vexil...", ""}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// The order of the menu bar's actions is the order on screen, so comparing the whole list catches
// a moved, missing or extra menu.
TEST_F(TForm1Start, MenusStandInDesignOrder) {
  QStringList titles;
  for (QAction* menu : Form().menuBar()->actions()) titles << menu->text();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("&Plik"), QStringLiteral("&Edycja"),
                                 QStringLiteral("Szukanie"), QStringLiteral("Tablica"),
                                 QStringLiteral("Run"), QStringLiteral("&Opcje"),
                                 QStringLiteral("&Narzędzia"), QStringLiteral("Po&moc")}));
  // The item exists and keeps its caption and shortcut, as the menu table checks, but it is not
  // shown.
  EXPECT_FALSE(Item("NowytCtrlN1")->isVisible());
  EXPECT_TRUE(Item("Hexadecymalne1")->isChecked());
  EXPECT_TRUE(Item("PasekStatusu1")->isChecked());
  // Nothing changes the check marks.
  Item("Dziesitne1")->trigger();
  // QAction flips a checkable item's mark by itself when triggered, so a mark that stays put is
  // something the window has to arrange.
  Item("PasekStatusu1")->trigger();
  EXPECT_TRUE(Item("Hexadecymalne1")->isChecked());
  EXPECT_FALSE(Item("Dziesitne1")->isChecked());
  EXPECT_TRUE(Item("PasekStatusu1")->isChecked());
}

// Two items show F6 in their captions' column, but only one may own it as a shortcut: with two
// owners Qt reports the key as ambiguous instead of triggering an action.
TEST_F(TForm1Start, F6ReachesThePointerSearchAlone) {
  QSignalSpy pointer(Item("ZnajdzPointer1"), &QAction::triggered);
  QSignalSpy compare(Item("PorwnujZnwtF1"), &QAction::triggered);
  script_.ExpectModal(QStringLiteral("FDialog"),
                      TFDialog::kResultFindNext);  // the pointer's prompt
  QTest::keyClick(&Hex(), Qt::Key_F6);
  EXPECT_EQ(pointer.count(), 1);
  EXPECT_EQ(compare.count(), 0);
}

// Alt+P has two claimants: this item's shortcut and the mnemonic of the "&Plik" menu.
TEST_F(TForm1Start, AltPReachesThePreferencesItem) {
  QSignalSpy preferences(Item("PreferencjetAltEnter1"), &QAction::triggered);
  Hex().setFocus();
  // Qt hands an ambiguous key to its owners in turn: every press must reach the item.
  for (int press = 1; press <= 3; ++press) {
    QTest::keyClick(&Hex(), Qt::Key_P, Qt::AltModifier);
    QApplication::processEvents();
    // Comparing with the running press number demands exactly one trigger per press, so neither a
    // lost nor a doubled one passes.
    EXPECT_EQ(preferences.count(), press);
    // The options form comes up; closed again, the main window has the keys back.
    EXPECT_TRUE(form2_->isVisible());
    form2_->hide();
    // By default an action's shortcut works only while its window is active, so activation and
    // focus are both restored before the next press.
    QApplication::setActiveWindow(form_.get());
    Hex().setFocus();
    QApplication::processEvents();
  }
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // the "&Plik" menu stayed shut
}

// --- opening ---------------------------------------------------------------------------

using TForm1Open = Form1Fixture;

// With no .tbl file beside the image, the open still succeeds: TableLoaded stays false, the
// caption has nothing after the arrow, and panel 3 reads "ASCI".
TEST_F(TForm1Open, RomWithoutTableUsesTheBuiltInTable) {
  const auto bytes = Letters(0x100);
  const QString path = WriteRom(QStringLiteral("game.gb"), bytes);
  Open(path);
  EXPECT_TRUE(Form().FileOpen());
  EXPECT_FALSE(Form().TableLoaded());
  EXPECT_EQ(Form().RomFileName(), path);
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [ game.gb ] -> "));
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Plik Otwarty"));
  // The last offset, 0x100 - 1 = 0xFF, padded to the three digits used for addresses.
  EXPECT_EQ(Form().StatusText(1), QStringLiteral("0FF"));
  EXPECT_EQ(Form().StatusText(3), QStringLiteral("ASCI"));
  EXPECT_FALSE(Form().WaitMessage->isVisible());
  EXPECT_TRUE(Form().Scroll->isEnabled());
  // The size 0x100 takes three hex digits, although the last offset alone would fit in two.
  EXPECT_EQ(Form().AddressDigits(), 3);
  EXPECT_EQ(HexRow(0), HexOf(bytes, 0, 16));
  EXPECT_EQ(Adres().Cell(0, 0), QStringLiteral("000"));
  EXPECT_EQ(Adres().Cell(0, 1), QStringLiteral("010"));
  // Row 1 starts at byte 16. The test bytes repeat A to Z, so it begins with Q, reaches Z at byte
  // 25 and starts over with A.
  EXPECT_EQ(Text().Cell(0, 1), QStringLiteral("QRSTUVWXYZABCDEF"));
  EXPECT_EQ(Form().RecentPath(0), path);
  EXPECT_EQ(Item("LF1")->text(), QStringLiteral("game.gb"));
}

TEST_F(TForm1Open, RomWithTableBesideLoadsIt) {
  const QString path = WriteRom(QStringLiteral("game.gb"), Letters(0x40));
  // Must exist before the open, which looks for it under the image's base name. Row 0 holds A to
  // P: A takes the one-byte entry, B and C together the two-byte one, and the 13 bytes D to P have
  // none.
  WriteFile(QStringLiteral("game.tbl"), "[Menu]\r\n41=a\r\n4243=<bc>\r\n");
  Open(path);
  EXPECT_TRUE(Form().TableLoaded());
  EXPECT_EQ(Form().StatusText(3), QStringLiteral("TABLICA"));
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [ game.gb ] -> game.tbl"));
  EXPECT_EQ(tab_.TableFile, NativePath(Path(QStringLiteral("game.tbl"))).string());
  // Bytes no entry covers become "#"; the two-byte entry takes "BC".
  EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("a<bc>#############"));
}

TEST_F(TForm1Open, EveryEntryOfATableIsTakenWithoutAWord) {
  const QString path = WriteRom(QStringLiteral("big.gb"), Letters(0x40));
  // 255 and 256 lie on either side of what a one-byte count can hold; 7000 is far beyond it.
  for (const int entries : {255, 256, 7000}) {
    SCOPED_TRACE(entries);
    std::string table;
    // The same key is repeated with a different text only in the final line, so finding "x" at the
    // last index shows that order was kept and nothing was dropped.
    for (int i = 0; i < entries; ++i) table += i == entries - 1 ? "41=x\r\n" : "41=y\r\n";
    // Also as many two-byte entries, which the one-byte ones must not crowd out.
    for (int i = 0; i < entries; ++i) table += "4142=z\r\n";
    WriteFile(QStringLiteral("big.tbl"), table);
    // No message box: the script fails on one nobody expected.
    script_.ExpectOpenFile(path);
    TriggerOpen();
    ASSERT_TRUE(Form().FileOpen());
    // Repeated keys are stored separately, not merged. The count matches this round's file alone,
    // so reopening also replaces the entries of the previous round.
    EXPECT_EQ(tab_.Count(1), static_cast<std::size_t>(entries));
    EXPECT_EQ(tab_.Count(2), static_cast<std::size_t>(entries));
    EXPECT_EQ(tab_.Texts(1)[static_cast<std::size_t>(entries - 1)].view(), "x");
  }
}

TEST_F(TForm1Open, BookmarksPastTheTwentiethAreLeftOutAndSaidSo) {
  const QString path = WriteRom(QStringLiteral("big.gb"), Letters(0x40));
  // 20 is the last count that fits; 21 and 25 leave out 1 and 5 lines, the numbers the message
  // must name.
  for (const int bookmarks : {20, 21, 25}) {
    SCOPED_TRACE(bookmarks);
    std::string table = "41=A\r\n";
    for (int i = 0; i < bookmarks; ++i) table += "(" + std::to_string(i) + "h)mark\r\n";
    WriteFile(QStringLiteral("big.tbl"), table);
    script_.ExpectOpenFile(path);
    // At exactly 20 no box is queued, because none may appear.
    if (bookmarks > 20) {
      script_.ExpectMessageBox(
          QString::fromUtf8(Format(kLinesLeftOutText.Polish, {std::to_string(bookmarks - 20)})));
    }
    TriggerOpen();
    ASSERT_TRUE(Form().FileOpen());
    // The count stops at 20, and the ordinary entry from the same file is still loaded.
    EXPECT_EQ(tab_.Counts[4], 20u);
    EXPECT_EQ(tab_.Count(1), 1u);
  }
}

TEST_F(TForm1Open, OpeningAgainRefillsTheFirstPage) {
  const auto first = Letters(0x400);
  // Bytes of 0x30, the character "0", differ from the first file's letters, so a cell left over
  // from that file would show.
  std::vector<std::uint8_t> second(0x400, 0x30);
  Open(WriteRom(QStringLiteral("a.bin"), first));
  // The scroll bar counts rows of 16 bytes: row 5 starts at 5 * 16 = 0x50.
  Form().Scroll->setValue(5);
  EXPECT_EQ(Adres().Cell(0, 0), QStringLiteral("050"));
  Open(WriteRom(QStringLiteral("b.bin"), second));
  EXPECT_EQ(Form().Scroll->value(), 0);
  EXPECT_EQ(Adres().Cell(0, 0), QStringLiteral("000"));
  EXPECT_EQ(HexRow(0), HexOf(second, 0, 16));
  EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("0000000000000000"));
}

// The panel is shown while the window is disabled; it must not look greyed then.
TEST_F(TForm1Start, TheWaitPanelLooksTheSameWhileTheWindowIsDisabled) {
  Form().WaitMessage->show();
  const QImage enabled = Form().WaitMessage->grab().toImage();
  // Disabling a window disables its children too, and Qt then draws them with the disabled
  // colours; comparing the two pictures shows whether the panel resists that.
  Form().setEnabled(false);
  const QImage disabled = Form().WaitMessage->grab().toImage();
  Form().setEnabled(true);
  Form().WaitMessage->hide();
  EXPECT_EQ(enabled, disabled);
}

class TForm1Limit : public Form1Fixture, public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(TForm1Limit, RefusesOnlyFilesOverFortyMebibytes) {
  const std::uint64_t size = GetParam();
  const QString path = Path(QStringLiteral("huge.bin"));
  { std::ofstream out(NativePath(path), std::ios::binary); }
  // Sets the length without writing 40 MiB of data; the added part reads as zeros. truncate needs
  // an existing file, hence the empty one created just before.
  ASSERT_EQ(truncate(NativePath(path).c_str(), static_cast<off_t>(size)), 0);
  // An image already open gives the refusal something to clear, and takes the first recent item.
  Open(WriteRom(QStringLiteral("small.gb"), Letters(0x100)));
  // The comparison is strict: a file of exactly kMaxRomSize is still accepted.
  const bool refused = size > kMaxRomSize;
  script_.ExpectOpenFile(path);
  if (refused) {
    // The checks run inside the answer because the wait panel is visible only during the open; it
    // is hidden again by the time TriggerOpen returns.
    script_.ExpectMessageBox(
        QStringLiteral("Nieobsługuje większych\r\n plików niż 40MB."), QMessageBox::Ok,
        [this](const MessageRequest& request) {
          // The wait panel stands in the middle of the window meanwhile.
          EXPECT_TRUE(Form().WaitMessage->isVisible());
          EXPECT_EQ(Form().WaitMessage->pos(), QPoint(Form().frameGeometry().width() / 2 - 92,
                                                      Form().frameGeometry().height() / 2 - 40));
          EXPECT_EQ(request.caption, QStringLiteral("Błąd!"));
          EXPECT_EQ(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        });
  }
  TriggerOpen();
  EXPECT_EQ(Form().FileOpen(), !refused);
  EXPECT_FALSE(Form().WaitMessage->isVisible());
  EXPECT_EQ(Form().RecentPath(1), path);  // a refused file is entered too
  if (refused) {
    // A refusal also gives up the image that was open before, so the grids are blank and the size
    // is zero instead of showing small.gb.
    EXPECT_TRUE(Form().RomFreed());
    EXPECT_FALSE(Form().Scroll->isEnabled());
    EXPECT_EQ(Hex().Cell(0, 0), QString());
    EXPECT_EQ(Text().Cell(0, 0), QString());
    EXPECT_EQ(Adres().Cell(0, 0), QString());
    EXPECT_EQ(rom_.RomSize(), 0u);
  } else {
    // The limit is 0x2800000 bytes, so the last offset is 0x27FFFFF.
    EXPECT_EQ(Form().StatusText(1), QStringLiteral("27FFFFF"));
    // 0x2800000 / 16 = 0x280000 rows. Subtracting a page makes the image's last row the bottom
    // line at the end of the scroll range.
    EXPECT_EQ(Form().Scroll->maximum(), 0x280000 - PageRows());
  }
}

// The limit itself and one byte more: the closest pair that falls on different sides of the check.
INSTANTIATE_TEST_SUITE_P(Sizes, TForm1Limit,
                         ::testing::Values(std::uint64_t{kMaxRomSize},
                                           std::uint64_t{kMaxRomSize} + 1));

TEST_F(TForm1Open, UnreadableFileIsReportedAndLeavesNoFileOpen) {
  // Starts with a file open, so that the checks below show it does not survive the failed open.
  Open(WriteRom(QStringLiteral("a.gb"), Letters(0x100)));
  const QString missing = Path(QStringLiteral("gone.gb"));
  QString expected;
  // Provokes the same failure on a separate image to obtain the expected message, which spares the
  // test from spelling out error text that may depend on the system.
  try {
    RomImage probe;
    probe.LoadRom(NativePath(missing));
  } catch (const std::exception& error) {
    expected = ErrorBoxText(error);
  }
  // If the probe did not throw, the text would still be empty and there would be nothing to
  // expect.
  ASSERT_FALSE(expected.isEmpty());
  script_.ExpectOpenFile(missing).ExpectErrorBox(expected);
  TriggerOpen();
  EXPECT_FALSE(Form().FileOpen());
  EXPECT_FALSE(Form().WaitMessage->isVisible());
  // The window must be usable again after a failed open as well as after a successful one.
  EXPECT_TRUE(Form().isEnabled());
  EXPECT_EQ(Hex().Cell(0, 0), QString());
}

// --- recent files and closing ----------------------------------------------------------

TEST_F(TForm1Open, SixOpensWrapToTheFirstRecentItem) {
  QStringList paths;
  for (int i = 1; i <= 6; ++i) {
    paths << WriteRom(QStringLiteral("r%1.gb").arg(i), Letters(0x100));
    Open(paths.back());
  }
  // Five items are filled in turn: r1 to r5 take 0 to 4, then r6 overwrites r1 at 0, while r2 to
  // r5 stay where they were.
  EXPECT_EQ(Form().RecentPath(0), paths[5]);
  EXPECT_EQ(Item("LF1")->text(), QStringLiteral("r6.gb"));
  for (int i = 1; i < 5; ++i) EXPECT_EQ(Form().RecentPath(i), paths[i]) << i;
  // RecentSlot counts from 1 and names the item the next new file will take; after r6 went into
  // the first, that is the second.
  EXPECT_EQ(Form().RecentSlot(), 2);

  // Choosing an item opens its file and leaves the list as it is.
  Item("LF3")->trigger();
  EXPECT_EQ(Form().RomFileName(), paths[2]);
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [ r3.gb ] -> "));
  EXPECT_EQ(Form().RecentSlot(), 2);

  // Shift+F2 is the second item's key, also while the hex grid has the focus.
  Hex().setFocus();
  QTest::keyClick(&Hex(), Qt::Key_F2, Qt::ShiftModifier);
  EXPECT_EQ(Form().RomFileName(), paths[1]);
  EXPECT_EQ(Form().RecentSlot(), 2);
}

TEST_F(TForm1Open, CtrlOAsksForAFileAndCancellingChangesNothing) {
  script_.ExpectOpenFileCancelled([](const FileDialogRequest& request) {
    EXPECT_EQ(request.kind, FileDialogKind::Open);
    EXPECT_EQ(request.filterIndex, 0);
    EXPECT_EQ(request.filter, QStringLiteral("Wszystkie pliki|*|Plik tablicy znaków|*.tbl;"));
  });
  QTest::keyClick(&Hex(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_FALSE(Form().FileOpen());
  // Still the starting value: a cancelled dialog uses up no recent item.
  EXPECT_EQ(Form().RecentSlot(), 1);
  EXPECT_EQ(Form().RecentPath(0), QString());
}

// The list does not look for duplicates, so opening one path twice fills two items.
TEST_F(TForm1Open, SameFileTwiceTakesTwoItemsAndEmptyItemDoesNothing) {
  const QString path = WriteRom(QStringLiteral("twice.gb"), Letters(0x100));
  Open(path);
  Open(path);
  EXPECT_EQ(Form().RecentPath(0), path);
  EXPECT_EQ(Form().RecentPath(1), path);
  // Closing first makes the result visible: with only two items filled, the fourth has no path,
  // and choosing it must leave the window without a file.
  Item("Zamknij1")->trigger();
  Item("LF4")->trigger();
  EXPECT_FALSE(Form().FileOpen());
}

TEST_F(TForm1Open, CloseTwiceEmptiesTheGridsAndKeepsTheCaption) {
  const QString path = WriteRom(QStringLiteral("game.gb"), Letters(0x200));
  Open(path);
  Form().Scroll->setValue(3);
  // The second round closes when nothing is open and must leave exactly the same state as the
  // first.
  for (int round = 0; round < 2; ++round) {
    Item("Zamknij1")->trigger();
    EXPECT_FALSE(Form().FileOpen());
    EXPECT_TRUE(Form().RomFreed());
    EXPECT_FALSE(Form().TableLoaded());
    EXPECT_FALSE(Form().Scroll->isEnabled());
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [ game.gb ] -> "));
    EXPECT_EQ(Form().StatusText(3), QStringLiteral("ASCI"));
    // Closing disables the scroll bar but does not move it back to the top.
    EXPECT_EQ(Form().Scroll->value(), 3);
    for (int r = 0; r < Hex().RowCount(); ++r) {
      EXPECT_EQ(HexRow(r), QString()) << r;
      EXPECT_EQ(Adres().Cell(0, r), QString()) << r;
    }
    // A separate loop, because the text grid has 60 rows while the other two have only the page's.
    for (int r = 0; r < Text().RowCount(); ++r) EXPECT_EQ(Text().Cell(0, r), QString()) << r;
  }
  // The view ignores the scroll bar while nothing is open.
  Form().Scroll->setValue(1);
  EXPECT_EQ(HexRow(0), QString());
}

// --- saving ----------------------------------------------------------------------------

using TForm1Save = Form1Fixture;

TEST_F(TForm1Save, SaveWritesTheImageBack) {
  // 0x123 is 18 full rows and 3 bytes, so a save that rounded to whole rows would give a file of
  // the wrong length.
  auto bytes = Letters(0x123);
  const QString path = WriteRom(QStringLiteral("game.gb"), bytes);
  Open(path);
  // Changes the image in memory only; the file on disk keeps the old byte until the save.
  rom_.RomData()[5] = 0xEE;
  QTest::keyClick(&Hex(), Qt::Key_S, Qt::ControlModifier);
  bytes[5] = 0xEE;
  EXPECT_EQ(ReadAll(path), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Plik Zapisany"));
}

TEST_F(TForm1Save, SaveAsMovesTheImageToTheNewName) {
  const auto bytes = Letters(0x40);
  const QString path = WriteRom(QStringLiteral("game.gb"), bytes);
  WriteFile(QStringLiteral("game.tbl"), "41=a\r\n");
  Open(path);
  const QString copy = Path(QStringLiteral("copy.gb"));
  script_.ExpectSaveFile(copy, [](const FileDialogRequest& request) {
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.filter, QStringLiteral("Wszystkie pliki|*|Plik tablicy znaków|*.tbl;"));
  });
  Item("ZapiszJako1")->trigger();
  EXPECT_EQ(ReadAll(copy), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(Form().RomFileName(), copy);
  // Only the image's name changes. The table stays loaded and in the caption, although no copy.tbl
  // exists.
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar - [ copy.gb ] -> game.tbl"));
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Plik Zapisany"));

  // A later save goes to the new name; the old file stays as it was.
  rom_.RomData()[0] = 0x00;
  Item("Zapisz1")->trigger();
  // The byte was the letter A before, so a zero here can only come from the second save.
  EXPECT_EQ(ReadAll(copy)[0], '\0');
  EXPECT_EQ(ReadAll(path), std::string(bytes.begin(), bytes.end()));
}

TEST_F(TForm1Save, CancelledOrWithoutImageWritesNothing) {
  // Before any open "&Zapisz" asks for a name as "Zapisz &Jako..." does.
  script_.ExpectSaveFileCancelled();
  Item("Zapisz1")->trigger();
  const QString never = Path(QStringLiteral("never.gb"));
  // A name is given this time, yet with no image in memory the save must not even create the file.
  script_.ExpectSaveFile(never);
  Item("Zapisz1")->trigger();
  EXPECT_FALSE(std::filesystem::exists(NativePath(never)));
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("ar"));

  const auto bytes = Letters(0x40);
  const QString path = WriteRom(QStringLiteral("game.gb"), bytes);
  Open(path);
  script_.ExpectSaveFileCancelled();
  Item("ZapiszJako1")->trigger();
  // Cancelling keeps the old name, so later saves still go to the original file.
  EXPECT_EQ(Form().RomFileName(), path);

  // A closed file is not overwritten with an empty image.
  Item("Zamknij1")->trigger();
  // No dialog is queued here: after a close, saving is not expected to ask for a name, unlike
  // before the first open.
  Item("Zapisz1")->trigger();
  EXPECT_EQ(ReadAll(path), std::string(bytes.begin(), bytes.end()));
}

}  // namespace
}  // namespace vexil::testing
