// The window and vexil-cli on the same files: a dump of the same rows and an insert of the same
// dump file give the same bytes on disk, and a refused insert the same text, for the header, for
// text no entry writes and for text past the header's range.
#include <QMessageBox>
#include <QScrollBar>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"

namespace vexil::testing {
namespace {

class WindowAndCli : public Form1Fixture {
 protected:
  // Letters, Windows-1250 letters, two- and three-byte keys and bytes no entry covers, by a
  // generator seeded per case.
  static std::vector<std::uint8_t> Image(std::mt19937& random, std::size_t size) {
    static constexpr std::uint8_t kPieces[] = {0x41, 0x45, 0x49, 0x4F, 0x20, 0xB9, 0xEA,
                                               0x9C, 0x80, 0xC0, 0x00, 0x3C, 0x24, 0x7C};
    std::vector<std::uint8_t> bytes(size);
    for (std::uint8_t& b : bytes) {
      const unsigned pick = random() % 24;
      b = pick < std::size(kPieces) ? kPieces[pick] : static_cast<std::uint8_t>(random());
    }
    return bytes;
  }

  // Letters as themselves, "ą", "ę" and "ś" on their Windows-1250 codes, "<" and "$" and "|" as
  // one-character texts, "th" on 80 81 and "<x>" on C0 C1 C2.
  static std::string Table() {
    std::string table = "[Próba]\r\n";
    for (int c = 0x41; c <= 0x5A; ++c) {
      char line[8];
      std::snprintf(line, sizeof line, "%02X=%c\r\n", c, c);
      table += line;
    }
    table += "20= \r\nB9=\xB9\r\nEA=\xEA\r\n9C=\x9C\r\n3C=<\r\n24=$\r\n7C=|\r\n";
    table += "8081=th\r\nC0C1C2=<x>\r\n";
    return table;
  }

  // The cursor on the row, then the mark command.
  // Near the end the page cannot scroll that far: the row is then further down the page.
  void MarkRow(const char* item, int row) {
    Form().Scroll->setValue(row);
    ClickCell(Hex(), 3, row - Form().Scroll->value());
    Item(item)->trigger();
  }

  struct Outcome {
    int status = -1;
    std::string err;
  };
  // vexil-cli's words run in this process, its messages in Polish as the window's.
  static Outcome Cli(const std::vector<std::string>& words,
                     cli::Encoding encoding = cli::Encoding::Cp1250) {
    std::ostringstream out, err;
    cli::Context context{out, err, Language::Polish, encoding};
    const int status = cli::Run(words, context);
    return {status, err.str()};
  }

  std::string Native(const QString& name) const { return NativePath(Path(name)).string(); }
};

TEST_F(WindowAndCli, DumpAndInsertGiveTheSameFiles) {
  struct Case {
    unsigned seed;
    std::size_t size;
    int startRow, endRow;
  };
  // One block, several, a range cut at the image's end, and an end mark that stops short of a
  // whole block.
  const Case cases[] = {
      {1, 0x800, 3, 22},
      {2, 0x2000, 0, 130},
      {3, 0x1000, 200, 255},
      {4, 0x1000, 10, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    std::mt19937 random(c.seed);
    const std::vector<std::uint8_t> source = Image(random, c.size);
    const std::vector<std::uint8_t> target = Image(random, c.size);
    WriteFile(QStringLiteral("source.tbl"), Table());
    WriteFile(QStringLiteral("target.tbl"), Table());
    WriteFile(QStringLiteral("copy.tbl"), Table());
    WriteRom(QStringLiteral("target.gb"), target);
    WriteRom(QStringLiteral("copy.gb"), target);
    Open(WriteRom(QStringLiteral("source.gb"), source));

    // The window's dump of the rows, and the command line's of offsets inside the same rows.
    MarkRow("AdresStartu1", c.startRow);
    MarkRow("AdresKoca1", c.endRow);
    script_.ExpectSaveFile(Path(QStringLiteral("window.bin")));
    Item("Zrzucaj1")->trigger();
    const std::string windowDump = ReadAll(Path(QStringLiteral("window.txt")));
    ASSERT_FALSE(windowDump.empty());
    const Outcome dumped =
        Cli({"dump", Native(QStringLiteral("source.gb")), std::to_string(c.startRow * 16 + 7),
             std::to_string(c.endRow * 16 + 2), "-o", Native(QStringLiteral("cli.txt"))});
    EXPECT_EQ(dumped.status, cli::kExitSuccess) << dumped.err;
    EXPECT_EQ(ReadAll(Path(QStringLiteral("cli.txt"))), windowDump);

    // The window's insert of that dump into the target, saved, and the command line's into a
    // copy of it.
    Open(Path(QStringLiteral("target.gb")));
    script_.ExpectOpenFile(Path(QStringLiteral("window.txt")));
    Item("Wklejzpliku1")->trigger();
    Item("Zapisz1")->trigger();
    const Outcome inserted =
        Cli({"insert", Native(QStringLiteral("copy.gb")), Native(QStringLiteral("window.txt"))});
    EXPECT_EQ(inserted.status, cli::kExitSuccess) << inserted.err;
    const std::string windowInsert = ReadAll(Path(QStringLiteral("target.gb")));
    EXPECT_NE(windowInsert, std::string(target.begin(), target.end()));
    EXPECT_EQ(ReadAll(Path(QStringLiteral("copy.gb"))), windowInsert);
  }
}

TEST_F(WindowAndCli, ARefusedInsertSaysTheSameAndWritesNothing) {
  const std::vector<std::uint8_t> image = Letters(0x200);
  WriteFile(QStringLiteral("game.tbl"), Table());
  const QString rom = WriteRom(QStringLiteral("game.gb"), image);
  const std::string tooLong = "Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\n<!th>" +
                              std::string(kDumpBlockSize + 1, 'A') + "\r\n<END>";
  const struct {
    std::string dump;
    std::string windowText;  // as UTF-8
  } cases[] = {
      {"Start: 1F0 ( 496 )  End: 20F ( 527 )\r\n\r\n\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n<END>",
       std::string(InsertRefusalText(InsertResult::PastEnd).Polish)},
      {"Start: 200 ( 512 )  End: 20F ( 527 )\r\n\r\n\r\nAB\r\n<END>",
       std::string(InsertRefusalText(InsertResult::StartOutside).Polish)},
      {"Start\r\n\r\n\r\nAB\r\n<END>",
       std::string(InsertRefusalText(InsertResult::NoStartOffset).Polish)},
      {"Start: 20 ( 32 )  End: 1F ( 31 )\r\n\r\n\r\nAB\r\n<END>",
       std::string(kEndBeforeStartText.Polish)},
      // A Windows-1250 file: "Ł" (A3) has no entry; what comes before it is not written either.
      {"Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\nA\xB9 \xA3"
       "B\r\n<END>",
       "Linia 4, kolumna 4: żaden wpis tablicy nie zapisuje znaku \"Ł\"."},
      {"Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\n<!th><#x><#<x>>\r\n<END>",
       "Linia 4, kolumna 6: \"<#x>\" nie nazywa żadnego wpisu tablicy."},
      {"Start: 0 ( 0 )  End: F ( 15 )\r\n\r\n\r\n<$4a><$4 ><$4A>\r\n<END>",
       "Linia 4, kolumna 6: \"<$4 >\" nie jest bajtem: po <$ stoją dwie cyfry szesnastkowe."},
      {tooLong, "Tekst jest za długi o 3 bajty: sięga za zakres z pierwszej linii pliku."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dump.substr(0, 80));
    const QString dump = WriteFile(QStringLiteral("in.txt"), c.dump);
    const std::string& windowText = c.windowText;
    Open(rom);
    script_.ExpectOpenFile(dump).ExpectMessageBox(QString::fromUtf8(windowText), QMessageBox::Ok);
    Item("Wklejzpliku1")->trigger();
    Item("Zapisz1")->trigger();
    // On a UTF-8 terminal, so that a text it names reads as the window shows it.
    const Outcome o =
        Cli({"insert", NativePath(rom).string(), NativePath(dump).string()}, cli::Encoding::Utf8);
    EXPECT_EQ(o.status, cli::kExitFailure);
    EXPECT_NE(o.err.find(windowText), std::string::npos) << o.err;
    EXPECT_EQ(ReadAll(rom), std::string(image.begin(), image.end()));
  }
}

}  // namespace
}  // namespace vexil::testing
