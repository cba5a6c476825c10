// Tables in every script through the real window: a UTF-8 Japanese table's kana and kanji in the
// text column, rows that stay in line with the hex rows, text typed and searched for through it;
// and a Windows-1250 Polish table that behaves as it always did.
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <map>

#include "tests/support/real_tables.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/modal_answer.h"
#include "widgets/cp1250.h"

namespace vexil::testing {
namespace {

using fixtures::TableFixture;

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// What each key's bytes show, by the key in upper case, from the fixture's entries (the first
// entry of a key wins).
std::map<std::string, std::string> TextsByKey(const TableFixture& table) {
  std::map<std::string, std::string> texts;
  for (const fixtures::TableEntry& e : table.entries) {
    std::string key = e.key;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    texts.emplace(key, e.text);
  }
  return texts;
}

// Two lines of a Japanese game's script, 16 bytes each, as the keys that make them up: kanji
// (some of lowercase keys), ASCII, half-width katakana.
const std::vector<std::vector<std::string>> kJapaneseRows = {
    {"8140", "8141", "8B40", "8B41", "8142", "8143", "9F40", "E040"},
    {"41", "42", "43", "B1", "B2", "B3", "20", "8C40", "7E", "A1", "DF", "30", "31", "32", "33"},
};

class TForm1Scripts : public Form1Fixture {
 protected:
  // An image of `rows` lines: the given lines of keys first, spaces after them, with the table
  // beside it.
  void OpenWith(const TableFixture& table, const std::vector<std::vector<std::string>>& lines,
                int rows = 80) {
    bytes_.assign(static_cast<std::size_t>(rows) * 16, 0x20);
    std::size_t at = 0;
    for (const auto& line : lines) {
      std::size_t offset = at;
      for (const std::string& key : line) {
        for (std::size_t i = 0; i < key.size(); i += 2)
          bytes_[offset++] = static_cast<std::uint8_t>(std::stoi(key.substr(i, 2), nullptr, 16));
      }
      at += 16;
    }
    WriteFile(QStringLiteral("game.tbl"), table.FileText());
    Open(WriteRom(QStringLiteral("game.gb"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
    ASSERT_TRUE(Form().TableLoaded());
    Hex().setFocus();
  }

  // What the text column must show for a line of keys.
  static QString Expected(const TableFixture& table, const std::vector<std::string>& line) {
    const auto texts = TextsByKey(table);
    std::string row;
    for (const std::string& key : line) row += texts.at(key);
    return QString::fromUtf8(row);
  }

  // The strip opens; the user types `keys` and presses `end`; `inside` runs after typing.
  void ExpectStrip(const QString& keys, Qt::Key end, std::function<void()> inside = {}) {
    script_.ExpectModal(QStringLiteral("FText"), [=, this](QDialog& form) {
      return AnswerAsUser(form, [&](QDialog&) {
        TypeText(FText().Pisz, keys);
        if (inside) inside();
        QTest::keyClick(FText().Pisz, end);
      });
    });
  }

  std::string Image(std::size_t offset, std::size_t size) const {
    return std::string(reinterpret_cast<const char*>(rom_.RomData()) + offset, size);
  }

  int RowTop(StringGrid& grid, int row) {
    return grid.viewport()->mapTo(form_.get(), grid.CellRect(0, row).topLeft()).y();
  }

  // Pixels of a grid's row band that are not the background.
  int InkInRow(StringGrid& grid, int row) {
    const QImage shot = grid.viewport()->grab().toImage();
    const QRect band = grid.CellRect(0, row).intersected(shot.rect());
    int ink = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
      for (int x = band.left(); x <= band.right(); ++x) {
        if (qGray(shot.pixel(x, y)) < 160) ++ink;
      }
    }
    return ink;
  }

  std::vector<std::uint8_t> bytes_;
};

TEST_F(TForm1Scripts, TheTextColumnShowsAJapaneseTablesKanaAndKanji) {
  const TableFixture japanese = fixtures::JapaneseTable();
  OpenWith(japanese, kJapaneseRows);
  ASSERT_EQ(tab_.Encoding, TextEncoding::Utf8);
  for (std::size_t r = 0; r < kJapaneseRows.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Text().Cell(0, static_cast<int>(r)), Expected(japanese, kJapaneseRows[r]));
  }
  // "8B40" is written "8b40" in the file: the same byte pair.
  EXPECT_TRUE(Text().Cell(0, 0).contains(QString::fromUtf8(fixtures::Utf8Of(0x4E00 + 1880))));
  EXPECT_EQ(Text().Cell(0, 2), QStringLiteral("                "));
}

TEST_F(TForm1Scripts, AnEnglishGameTableWithAMarkShowsItsAccentsAndDictionary) {
  for (const bool mark : {false, true}) {
    SCOPED_TRACE(mark);
    const TableFixture english = fixtures::EnglishGameTable(mark);
    const std::vector<std::vector<std::string>> rows = {
        {"E001", "00", "08", "1F", "40", "00", "E000", "80", "81", "E002", "47", "00", "00"}};
    OpenWith(english, rows);
    EXPECT_EQ(tab_.ByteOrderMark, mark);
    EXPECT_EQ(Text().Cell(0, 0), QStringLiteral("Poké Heé the あいあい§  "));
    EXPECT_EQ(Text().Cell(0, 0), Expected(english, rows[0]));
  }
}

TEST_F(TForm1Scripts, WideRowsStayInLineWithTheHexRowsAtEveryHeight) {
  const int rowHeight = Text().DefaultRowHeight();
  OpenWith(fixtures::JapaneseTable(), kJapaneseRows, 200);
  // The grid keeps its own row height whatever fonts the kanji are drawn from.
  EXPECT_EQ(Text().DefaultRowHeight(), rowHeight);
  for (const int height : {120, 237, 360, 481, 640, 733, 900}) {
    SCOPED_TRACE(height);
    Form().resize(Form().width(), height);
    Settle();
    const int rows = PageRows();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(Hex().RowCount(), rows);
    for (int r = 0; r < rows; ++r) {
      EXPECT_EQ(RowTop(Text(), r), RowTop(Hex(), r)) << "row " << r;
      EXPECT_EQ(RowTop(Text(), r), RowTop(Adres(), r)) << "row " << r;
    }
    EXPECT_EQ(Text().DefaultRowHeight(), Hex().DefaultRowHeight());
  }
}

TEST_F(TForm1Scripts, KanjiAreDrawnInsideTheirRowAndNothingSpillsIntoTheNext) {
  OpenWith(fixtures::JapaneseTable(), kJapaneseRows);
  // The cursor and its red mark far from the rows looked at.
  ClickCell(Hex(), 0, PageRows() - 1);
  Settle();
  EXPECT_GT(InkInRow(Text(), 0), 0);
  // Row 2 is spaces only; row 1 holds no kanji above its own band.
  EXPECT_EQ(InkInRow(Text(), 2), 0);
  EXPECT_GT(InkInRow(Text(), 1), 0);
}

TEST_F(TForm1Scripts, ACharacterNoFontHasShowsAsAGlyphNotAsNothing) {
  // U+10FFFD is a private-use character that no installed font draws; U+0378 is unassigned.
  TableFixture table;
  table.entries = {
      {"41", fixtures::Utf8Of(0x10FFFD)}, {"42", fixtures::Utf8Of(0x0378)}, {"20", " "}};
  for (const char* key : {"41", "42"}) {
    SCOPED_TRACE(key);
    OpenWith(table, {{key, key, key, key}});
    ClickCell(Hex(), 0, PageRows() - 1);
    Settle();
    EXPECT_GT(InkInRow(Text(), 0), 0);
    EXPECT_EQ(InkInRow(Text(), 1), 0);
  }
}

TEST_F(TForm1Scripts, KanaAndKanjiTypedInTheStripWriteTheirEntriesKeys) {
  OpenWith(fixtures::JapaneseTable(), {});
  ClickCell(Hex(), 0, 1);
  // "a", half-width "ｱ" (B1), "一" (81 40), "｡" (A1), a kanji of a lowercase key ("8b41").
  const QString typed = QStringLiteral("ｱ一｡") + QString::fromUtf8(fixtures::Utf8Of(0x4E00 + 1881));
  ExpectStrip(typed, Qt::Key_Return);
  QTest::keyClick(&Hex(), Qt::Key_A);
  EXPECT_EQ(Image(0x10, 8), "a\xB1\x81\x40\xA1\x8B\x41 ");
  EXPECT_EQ(FText().WrittenCount(), 7u);
  EXPECT_EQ(Form().StatusText(2), QStringLiteral("5 - 27 znaków do \\"));
}

TEST_F(TForm1Scripts, AKanjiTypedOnTheGridFirstAndKanjiInARowAreAllWritten) {
  // The first key of the run opens the strip holding its character, which Windows-1250 lacks;
  // then two more two-byte kanji follow it with no one-byte character between them.
  OpenWith(fixtures::JapaneseTable(), {});
  ClickCell(Hex(), 0, 1);
  ExpectStrip(QStringLiteral("丁丂"), Qt::Key_Return,
              [this] { EXPECT_EQ(FText().Pisz->text(), QStringLiteral("一丁丂")); });
  TypeText(&Hex(), QStringLiteral("一"));
  EXPECT_EQ(Image(0x10, 7), "\x81\x40\x81\x41\x81\x42 ");
  EXPECT_EQ(FText().WrittenCount(), 6u);
}

TEST_F(TForm1Scripts, ACharacterNoEntryWritesIsRefusedAndTheStripStaysOpenOnIt) {
  OpenWith(fixtures::JapaneseTable(), {});
  ClickCell(Hex(), 0, 1);
  ExpectStrip(QStringLiteral("一жb"), Qt::Key_Escape, [this] {
    script_.ExpectMessageBox(
        QStringLiteral("Tablica nie zapisze znaku \"ж\" (znak 3 tekstu): nic nie zapisano."));
    QTest::keyClick(FText().Pisz, Qt::Key_Return);
    EXPECT_TRUE(FText().isVisible());
    EXPECT_EQ(FText().Pisz->selectedText(), QStringLiteral("ж"));
  });
  QTest::keyClick(&Hex(), Qt::Key_A);
  EXPECT_EQ(Image(0, bytes_.size()), std::string(bytes_.size(), ' '));
  EXPECT_EQ(FText().WrittenCount(), 0u);
}

TEST_F(TForm1Scripts, TheSearchPromptFindsAKanaText) {
  const TableFixture english = fixtures::EnglishGameTable();
  // あ い う at 35, after a different kana.
  OpenWith(english, {{}, {}, {}, {"00", "00", "00", "00", "00", "84", "80", "81", "82"}});
  script_.ExpectModal(QStringLiteral("FDialog"), [this](QDialog& form) {
    return AnswerAsUser(form, [this](QDialog&) {
      TypeText(fDialog_->FindText, QStringLiteral("あいう"));
      EXPECT_EQ(fDialog_->FindText->text(), QStringLiteral("あいう"));
      QTest::mouseClick(fDialog_->BFind, Qt::LeftButton);
    });
  });
  Item("ZnajdtAltF1")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Form().CursorOffset(), 0x36u);
  EXPECT_EQ(search_.LastSearchText, "あいう");
  // One cell a character, not one a byte of its UTF-8.
  EXPECT_EQ(Hex().Selection(), (GridRect{6, 0, 8, 0}));
}

TEST_F(TForm1Scripts, TheSearchPromptFindsKanjiOfTwoByteEntries) {
  // 丂 七 (81 42, 81 43) stand in row 0 after two other kanji; row 1 holds nothing like them.
  OpenWith(fixtures::JapaneseTable(), kJapaneseRows);
  script_.ExpectModal(QStringLiteral("FDialog"), [this](QDialog& form) {
    return AnswerAsUser(form, [this](QDialog&) {
      TypeText(fDialog_->FindText, QStringLiteral("丂七"));
      QTest::mouseClick(fDialog_->BFind, Qt::LeftButton);
    });
  });
  Item("ZnajdtAltF1")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(Form().CursorOffset(), 0x08u);
  EXPECT_EQ(Hex().Selection(), (GridRect{8, 0, 9, 0}));  // a cell a character
}

TEST_F(TForm1Scripts, APolishWindows1250TableBehavesAsItAlwaysDid) {
  const TableFixture polish = fixtures::PolishCp1250Table();
  // "Łódź się" and "żółw": ź and ż in their slots, the dictionary entry E0 E1.
  const std::vector<std::vector<std::string>> rows = {{"CC", "C5", "64", "C7", "20", "E0E1"},
                                                      {"C8", "C5", "C3", "77"}};
  OpenWith(polish, rows);
  ASSERT_EQ(tab_.Encoding, TextEncoding::Cp1250);
  EXPECT_EQ(Text().Cell(0, 0).left(8), QStringLiteral("Łódź się"));
  EXPECT_EQ(Text().Cell(0, 1).left(4), QStringLiteral("żółw"));
  // Typed Polish goes through the same entries; the two-byte one comes first.
  ClickCell(Hex(), 0, 2);
  ExpectStrip(QStringLiteral("ęł się"), Qt::Key_Return);
  QTest::keyClick(&Hex(), Qt::Key_Z);
  EXPECT_EQ(Image(0x20, 6), "z\xC2\xC3\x20\xE0\xE1");
  // Characters the code page lacks are still dropped as they are typed.
  ExpectStrip(QStringLiteral("ж"), Qt::Key_Escape,
              [this] { EXPECT_EQ(FText().Pisz->text(), QStringLiteral("a")); });
  QTest::keyClick(&Hex(), Qt::Key_A);
  // Saved, the file is the bytes it was read as, in Windows-1250, with the writer's closing empty
  // line.
  Item("SaveTable1")->trigger();
  EXPECT_EQ(tab_.Encoding, TextEncoding::Cp1250);
  EXPECT_EQ(ReadAll(Path(QStringLiteral("game.tbl"))), polish.FileText() + "\r\n");
}

TEST_F(TForm1Scripts, ANewTableIsSavedAsUtf8) {
  bytes_.assign(64, 0x41);
  Open(WriteRom(QStringLiteral("new.gb"), bytes_));
  ASSERT_FALSE(Form().TableLoaded());
  Item("SaveTable1")->trigger();
  EXPECT_EQ(tab_.Encoding, TextEncoding::Utf8);
  const std::string saved = ReadAll(Path(QStringLiteral("new.tbl")));
  // The built-in table's "ł" (B3) is written as UTF-8.
  EXPECT_NE(saved.find("B3=\xC5\x82"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("B3=\xB3"), std::string::npos);
}

}  // namespace
}  // namespace vexil::testing
