// Undo and redo through the window: each command that writes bytes, one step each, the view on
// what an undo or a redo changed, and long random runs against copies of the image.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <functional>
#include <random>

#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/modal_answer.h"
#include "ui/main/page_layout.h"

namespace vexil::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class TForm1Undo : public Form1Fixture {
 protected:
  void OpenImage(std::size_t size) {
    bytes_ = Letters(size);
    Open(WriteRom(QStringLiteral("game.gb"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
    Hex().setFocus();
  }

  Bytes Image() const { return Bytes(rom_.RomData(), rom_.RomData() + rom_.RomSize()); }

  // The cursor on `offset`: its row scrolled to the top as far as the range goes, then clicked.
  void PlaceCursor(std::uint32_t offset) {
    Form().Scroll->setValue(static_cast<int>(offset / 16));
    const int line = static_cast<int>(offset / 16) - Form().Model().TopRow();
    ClickCell(Hex(), static_cast<int>(offset % 16), line);
    ASSERT_EQ(Form().Model().CursorOffset(), offset);
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The headless platform gives no window the activation back when a dialog closes.
    QApplication::setActiveWindow(form_.get());
    QTest::keyClick(&Hex(), key, modifiers);
    QApplication::processEvents();
  }
  void Trigger(const char* item) {
    Item(item)->trigger();
    QApplication::processEvents();
  }
  void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
  void Redo() { Key(Qt::Key_Y, Qt::ControlModifier); }

  // The text entry strip: `first` typed on the grid opens it, `rest` is typed into it, Enter
  // writes the text at the cursor through the built-in table.
  void TypeText(std::uint32_t offset, const QString& text) {
    PlaceCursor(offset);
    script_.ExpectModal(QStringLiteral("FText"), [this, text](QDialog& form) {
      return AnswerAsUser(form, [this, text](QDialog&) {
        QTest::keyClicks(FText().Pisz, text.mid(1));
        QTest::keyClick(FText().Pisz, Qt::Key_Return);
      });
    });
    QTest::keyClicks(&Hex(), text.left(1));
    QApplication::processEvents();
  }

  // The hex edit dialog at `offset`: byte `index` of its 16 set to `value`, then applied.
  void EditHex(std::uint32_t offset, int index, std::uint8_t value) {
    PlaceCursor(offset);
    script_.ExpectModal(QStringLiteral("DEdit"), [this, index, value](QDialog& form) {
      return AnswerAsUser(form, [this, index, value](QDialog&) {
        QLineEdit* edit = DEdit().H[static_cast<std::size_t>(index)]->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(HexText(value, 2)));
        QTest::mouseClick(DEdit().B1, Qt::LeftButton);
      });
    });
    Key(Qt::Key_Return, Qt::AltModifier);
  }

  // `count` cells from `from` copied (one line, dragged rightwards), then pasted at `to`.
  void CopyPaste(std::uint32_t from, int count, std::uint32_t to) {
    PlaceCursor(from);
    const int line = Form().Model().Cursor().line;
    const int col = static_cast<int>(from % 16);
    DragCells(Hex(), {col, line}, {col + count - 1, line});
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(Form().CopyBuffer().size(), static_cast<std::size_t>(2 * count));
    PlaceCursor(to);
    Key(Qt::Key_V, Qt::ControlModifier);
  }

  QString DumpFile(const std::string& header, const std::string& text) {
    return WriteFile(QStringLiteral("in.txt"), header + "\r\n\r\n\r\n" + text + "\r\n<END>");
  }
  void Insert(const std::string& header, const std::string& text) {
    script_.ExpectOpenFile(DumpFile(header, text));
    Item("Wklejzpliku1")->trigger();
    QApplication::processEvents();
  }

  // The bytes the copy command would take from the selection, by offset.
  std::vector<std::uint64_t> SelectedOffsets() {
    std::vector<std::uint64_t> offsets;
    const ViewModel& model = Form().Model();
    for (const CellRun& run : CopyRuns(model.Selection(), model.Cursor().col)) {
      for (int c = run.firstCol; c <= run.lastCol; ++c) {
        const std::uint64_t at = (model.TopRow() + std::uint64_t(run.line)) * 16 + c;
        if (run.line < model.Rows() && at < rom_.RomSize()) offsets.push_back(at);
      }
    }
    return offsets;
  }

  // The view after an undo or a redo: the cursor on the first byte, the changed bytes selected as
  // far as the page shows them, the page drawn from the image.
  void ExpectShown(std::uint64_t offset, std::uint64_t length, const std::string& where) {
    const ViewModel& model = Form().Model();
    EXPECT_EQ(model.CursorOffset(), offset) << where;
    EXPECT_EQ(model.TopRow(), std::min(static_cast<int>(offset / 16), model.ScrollMax())) << where;
    const std::uint64_t end = std::min<std::uint64_t>(
        offset + length, (model.TopRow() + std::uint64_t(model.Rows())) * 16);
    std::vector<std::uint64_t> expected;
    for (std::uint64_t at = offset; at < end && at < rom_.RomSize(); ++at) expected.push_back(at);
    EXPECT_EQ(SelectedOffsets(), expected) << where;
    const Bytes image = Image();
    EXPECT_EQ(HexRow(0), HexOf(image, model.TopRow() * 16u, model.TopRow() * 16u + 16)) << where;
  }

  bool CanUndo() { return Item("CofnijtCtrlZ1")->isEnabled(); }
  bool CanRedo() { return Item("PonowtCtrlY1")->isEnabled(); }

  Bytes bytes_;
};

struct CommandCase {
  const char* name;      // the step's name in panel 0
  std::uint32_t offset;  // where it writes
  std::size_t length;    // how many bytes
  std::function<void()> run;
  std::function<void(Bytes&)> apply;  // the same change on a copy of the image
};

// Every command that writes, undone and redone: the bytes, the view and what panel 0 says.
TEST_F(TForm1Undo, EachCommandIsOneStepUndoneAndRedone) {
  const std::vector<CommandCase> cases = {
      {"Edytuj tekst", 0x123, 5, [this] { TypeText(0x123, QStringLiteral("hello")); },
       [](Bytes& b) { std::copy_n("hello", 5, b.begin() + 0x123); }},
      {"Edytuj wartości", 0x200, 16, [this] { EditHex(0x200, 3, 0x7E); },
       [](Bytes& b) { b[0x203] = 0x7E; }},
      {"Wklej", 0x50F, 6, [this] { CopyPaste(0x40, 6, 0x50F); },
       [](Bytes& b) { std::copy_n(b.begin() + 0x40, 6, b.begin() + 0x50F); }},
      {"Wstaw z pliku", 0x30, 24,
       [this] { Insert("Start: 30 ( 48 )  End: 47 ( 71 )", "ABCDEFGHIJKLMNOPQRSTUVWX"); },
       [](Bytes& b) { std::copy_n("ABCDEFGHIJKLMNOPQRSTUVWX", 24, b.begin() + 0x30); }},
  };
  for (const CommandCase& c : cases) {
    OpenImage(0x1000);
    EXPECT_FALSE(CanUndo()) << c.name;
    EXPECT_FALSE(CanRedo()) << c.name;
    const Bytes before = Image();
    Bytes after = before;
    c.apply(after);
    c.run();
    ASSERT_EQ(Image(), after) << c.name;
    ASSERT_TRUE(CanUndo()) << c.name;
    // Away from it, so that the undo has to bring the bytes into view.
    PlaceCursor(0xF00);

    Undo();
    EXPECT_EQ(Image(), before) << c.name;
    EXPECT_EQ(Form().StatusText(0), QStringLiteral("Cofnięto: ") + QString::fromUtf8(c.name));
    ExpectShown(c.offset, c.length, std::string("undo ") + c.name);
    EXPECT_FALSE(CanUndo()) << c.name;
    EXPECT_TRUE(CanRedo()) << c.name;

    PlaceCursor(0xF00);
    Redo();
    EXPECT_EQ(Image(), after) << c.name;
    EXPECT_EQ(Form().StatusText(0), QStringLiteral("Ponowiono: ") + QString::fromUtf8(c.name));
    ExpectShown(c.offset, c.length, std::string("redo ") + c.name);
    EXPECT_TRUE(CanUndo()) << c.name;
    EXPECT_FALSE(CanRedo()) << c.name;

    // Ctrl+Shift+Z redoes as well.
    Undo();
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Image(), after) << c.name;
    Trigger("Zamknij1");
  }
}

// Steps run back in order; a new one drops those that could be redone; saving keeps them, so an
// undo after a save makes the image differ from the file again.
TEST_F(TForm1Undo, StepsGoBackInOrderAndANewStepDropsTheRedo) {
  OpenImage(0x800);
  const Bytes original = Image();
  TypeText(0x10, QStringLiteral("one"));
  const Bytes first = Image();
  TypeText(0x12, QStringLiteral("two"));
  const Bytes second = Image();
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(ReadAll(Path(QStringLiteral("game.gb"))), std::string(second.begin(), second.end()));
  EXPECT_TRUE(CanUndo());

  Undo();
  EXPECT_EQ(Image(), first);
  Undo();
  EXPECT_EQ(Image(), original);
  // Nothing more to undo: the keys change nothing and open no strip (the script would fail).
  Undo();
  EXPECT_EQ(Image(), original);
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Cofnięto: Edytuj tekst"));
  Redo();
  EXPECT_EQ(Image(), first);
  ASSERT_TRUE(CanRedo());

  CopyPaste(0x100, 2, 0x11);
  EXPECT_FALSE(CanRedo());
  Redo();
  Bytes pasted = first;
  std::copy_n(original.begin() + 0x100, 2, pasted.begin() + 0x11);
  EXPECT_EQ(Image(), pasted);
  Undo();
  Undo();
  EXPECT_EQ(Image(), original);
  EXPECT_FALSE(CanUndo());
  // The file still holds what was saved.
  EXPECT_EQ(ReadAll(Path(QStringLiteral("game.gb"))), std::string(second.begin(), second.end()));
}

// Opening a file or closing one forgets every step.
TEST_F(TForm1Undo, OpeningOrClosingAFileEmptiesTheHistory) {
  OpenImage(0x400);
  TypeText(0x20, QStringLiteral("xy"));
  Undo();
  TypeText(0x30, QStringLiteral("z"));
  TypeText(0x31, QStringLiteral("w"));
  Undo();
  ASSERT_TRUE(CanUndo());
  ASSERT_TRUE(CanRedo());
  Open(Path(QStringLiteral("game.gb")));
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());

  TypeText(0x40, QStringLiteral("q"));
  ASSERT_TRUE(CanUndo());
  Trigger("Zamknij1");
  EXPECT_FALSE(CanUndo());
  Undo();
  Redo();
  EXPECT_FALSE(Form().FileOpen());
}

// A refused command is no step: the image and the history stay as they were.
TEST_F(TForm1Undo, ARefusedInsertIsNoStep) {
  OpenImage(0x100);
  TypeText(0x10, QStringLiteral("ab"));
  const Bytes before = Image();
  script_.ExpectOpenFile(DumpFile("Start: 20 ( 32 )  End: 3F ( 63 )", "A<$4G>"))
      .ExpectMessageBox(QStringLiteral("Linia 4, kolumna 2: \"<$4G>\" nie jest bajtem: po <$ "
                                       "stoją dwie cyfry szesnastkowe."));
  Trigger("Wklejzpliku1");
  EXPECT_EQ(Image(), before);
  Undo();
  EXPECT_EQ(Form().StatusText(0), QStringLiteral("Cofnięto: Edytuj tekst"));
  EXPECT_EQ(Image(), Letters(0x100));
  EXPECT_FALSE(CanUndo());
}

// Long random runs of every kind of write, undo and redo, the image held to copies kept of it
// after each step, at a few page heights.
TEST_F(TForm1Undo, RandomRunsAgreeWithCopiesOfTheImage) {
  for (const int height : {237, 451}) {
    Form().resize(Form().width(), height);
    QApplication::processEvents();
    OpenImage(0x2000 + 7);
    std::vector<Bytes> states = {Image()};
    // The bytes each step wrote, for the state it leads to.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges = {{0, 0}};
    std::size_t at = 0;
    std::mt19937 random(static_cast<unsigned>(height));
    const std::uint32_t size = rom_.RomSize();
    auto push = [&](Bytes next, std::uint64_t offset, std::uint64_t length) {
      // Bytes written over themselves make no step.
      if (next == states[at]) return;
      states.resize(at + 1);
      ranges.resize(at + 1);
      states.push_back(std::move(next));
      ranges.push_back({offset, std::min<std::uint64_t>(length, size - offset)});
      ++at;
    };
    for (int op = 0; op < 200; ++op) {
      const std::string where = "height " + std::to_string(height) + " op " + std::to_string(op);
      const unsigned kind = random() % 8;
      Bytes next = states[at];
      if (kind == 0) {
        const std::uint32_t offset = random() % size;
        QString text;
        for (unsigned n = 1 + random() % 6; n > 0; --n)
          text += QChar(static_cast<char16_t>('a' + random() % 26));
        TypeText(offset, text);
        for (qsizetype i = 0; i < text.size() && offset + i < size; ++i)
          next[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text[i].unicode());
        push(next, offset, static_cast<std::uint64_t>(text.size()));
      } else if (kind == 1) {
        // One edit of 16, at a place that leaves them all in the image.
        const std::uint32_t offset = random() % (size - 16);
        const int index = static_cast<int>(random() % 16);
        const auto value = static_cast<std::uint8_t>(random());
        EditHex(offset, index, value);
        next[offset + static_cast<std::uint32_t>(index)] = value;
        push(next, offset, 16);
      } else if (kind == 2) {
        const std::uint32_t from = (random() % (size / 16 - 1)) * 16 + random() % 10;
        const int count = 1 + static_cast<int>(random() % (16 - from % 16));
        const std::uint32_t to = random() % size;
        CopyPaste(from, count, to);
        for (int i = 0; i < count && to + static_cast<std::uint32_t>(i) < size; ++i)
          next[to + static_cast<std::uint32_t>(i)] =
              states[at][from + static_cast<std::uint32_t>(i)];
        push(next, to, static_cast<std::uint64_t>(count));
      } else if (kind < 6) {
        Undo();
        if (at > 0) {
          ExpectShown(ranges[at].first, ranges[at].second, where);
          --at;
        }
      } else {
        Redo();
        if (at + 1 < states.size()) {
          ++at;
          ExpectShown(ranges[at].first, ranges[at].second, where);
        }
      }
      ASSERT_EQ(Image(), states[at]) << where;
      ASSERT_EQ(CanUndo(), at > 0) << where;
      ASSERT_EQ(CanRedo(), at + 1 < states.size()) << where;
    }
    while (CanUndo()) Undo();
    EXPECT_EQ(Image(), states[0]);
    Trigger("Zamknij1");
  }
}

}  // namespace
}  // namespace vexil::testing
