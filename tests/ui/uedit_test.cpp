// The hex edit dialog through its real widgets: what an opening shows, what typing and the ways of
// closing write, and the block that runs past the image's end.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "tests/widgets/support/modal_answer.h"
#include "tests/widgets/support/qt_print.h"
#include "tests/widgets/support/scripted_interaction.h"
#include "ui/forms/uedit.h"

namespace vexil::testing {
namespace {

// Uppercase and padded to two digits, as the lists' items are spelled: 5 gives "05" and 0x7A gives
// "7A". Expected texts are compared exactly, so a lowercase digit here would fail the tests.
QString HexByte(int value) {
  return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// k counts from 0 while the label shows k + 1 in decimal, so k = 5 with "05" gives "06=05". An
// empty value leaves the bare "06=", which is what a position past the image's end must show.
QString LabelText(int k, const QString& value) {
  return QStringLiteral("%1=").arg(k + 1, 2, 10, QLatin1Char('0')) + value;
}

class TDEditTest : public ::testing::Test {
 protected:
  // 512 bytes, so the last full block of 16 starts at 0x1F0. The offsets in the tables below
  // depend on this size.
  static constexpr std::uint32_t kSize = 0x200;

  // Every byte differs from its neighbours, and the block at 0x1F0 reads 00 to 0F.
  static std::uint8_t Pattern(std::uint64_t i) {
    // Takes 64 bits so that an offset plus k can't wrap. The sum at 0x1F0 is 0x200, whose low byte
    // is 00, so in that block position k holds the value k, which is also its item's index. At
    // 0x1FE the byte is 0E.
    return static_cast<std::uint8_t>((i + 0x10) & 0xFF);
  }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (std::uint32_t i = 0; i < kSize; ++i) original_.push_back(Pattern(i));
    const QString path = dir_.filePath(QStringLiteral("rom.bin"));
    {
      // The inner scope closes the stream, which flushes the bytes to disk before LoadRom reads
      // the file.
      std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
      out.write(reinterpret_cast<const char*>(original_.data()),
                static_cast<std::streamsize>(original_.size()));
    }
    ASSERT_TRUE(rom_.LoadRom(QFile::encodeName(path).toStdString()));
    ASSERT_EQ(rom_.RomSize(), kSize);
  }

  void TearDown() override { script_.VerifyDone(); }

  // Opens the dialog on `offset` with the user doing `actions`, which must close it.
  int Open(std::uint32_t offset, const std::function<void()>& actions) {
    // The answer has to be registered before ShowHexEdit, which doesn't return until the dialog is
    // closed. Capturing by reference works because the lambdas run inside that call, while
    // `actions` and the caller's locals still exist.
    script_.ExpectModal(QStringLiteral("DEdit"), [&](QDialog& form) {
      EXPECT_EQ(&form, &edit_);
      return AnswerAsUser(form, [&](QDialog&) { actions(); });
    });
    // The dialog's result: the tests expect 1 after "&Zastosuj" and 2 after every other way out
    // they try.
    return edit_.ShowHexEdit(offset);
  }

  // A copy, so a snapshot taken before a change stays as it was. With no image loaded it is empty,
  // and the data pointer isn't touched.
  std::vector<std::uint8_t> Image() const {
    if (rom_.RomSize() == 0) return {};
    return {rom_.RomData(), rom_.RomData() + rom_.RomSize()};
  }

  // --- the user (public, for the tables' rows) -----------------------------------------------
 public:
  static QWidget* Focused() { return QApplication::focusWidget(); }

  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focused();
    // With no focused widget the key goes to the dialog itself, so keyClick isn't handed a null
    // pointer.
    QTest::keyClick(target != nullptr ? target : &edit_, key, modifiers);
    QApplication::processEvents();
  }

  void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QApplication::processEvents();
  }

  // Clicks into list k, selects its text and types over it.
  void Type(int k, const QString& text) {
    // An editable combo box is the focus proxy of its line edit, so the click goes to the line
    // edit but the focus is expected on the list itself.
    Click(edit_.H[k]->lineEdit());
    ASSERT_EQ(Focused(), edit_.H[k]) << k;
    // Clearing with its own key press matters for the "Empty" case: there keyClicks sends nothing,
    // and without the Backspace the old value would stay.
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Backspace);
    QTest::keyClicks(Focused(), text);
    QApplication::processEvents();
    // Also catches a list that completes or rewrites the text, for example "7" turned into the
    // first item starting with 7. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    ASSERT_EQ(edit_.H[k]->currentText(), text) << k;
  }

  // A mnemonic clicks its button with a short animation: the click comes from a timer.
  void PressMnemonic(Qt::Key key) {
    Press(key, Qt::AltModifier);
    // qWaitFor runs the event loop, which the button's timer needs to fire. It returns as soon as
    // the dialog is hidden and gives up after a second.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !edit_.isVisible(); }, 1000));
  }

  // Moves the focus with Tab until it reaches `target`.
  void TabTo(QWidget* target) {
    // The limit is two Tabs for each list and four more, so a target outside the tab order ends in
    // the failed ASSERT below instead of an endless loop. If the target already has the focus, no
    // key is pressed.
    for (int i = 0; i < 2 * kEditBytes + 4 && Focused() != target; ++i) Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), target);
  }

 protected:
  QTemporaryDir dir_;
  std::vector<std::uint8_t> original_;
  RomImage rom_;
  // The order of these members matters: history_ is built on rom_, and edit_ on history_ and
  // script_. Each is constructed after what it refers to and destroyed before it.
  EditHistory history_{rom_};
  ScriptedInteraction script_;
  TDEdit edit_{history_, script_};
};

// --- what the form is ------------------------------------------------------------------------

TEST_F(TDEditTest, IsAFixedDialogOfSixteenByteLists) {
  // Checked before any opening, so the caption is still the form's own name and not yet the one
  // with an offset.
  EXPECT_EQ(edit_.objectName(), QStringLiteral("DEdit"));
  EXPECT_EQ(edit_.windowTitle(), QStringLiteral("DEdit"));
  EXPECT_EQ(edit_.size(), QSize(249, 247));
  // Equal minimum and maximum sizes keep the user from resizing the dialog.
  EXPECT_EQ(edit_.minimumSize(), edit_.maximumSize());
  EXPECT_FALSE(edit_.isSizeGripEnabled());
  EXPECT_TRUE(edit_.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(edit_.font().pixelSize(), 11);
  EXPECT_EQ(edit_.font().styleHint(), QFont::SansSerif);
  EXPECT_EQ(edit_.B1->text(), QStringLiteral("&Zastosuj"));
  EXPECT_EQ(edit_.B2->text(), QStringLiteral("&Anuluj"));

  for (int k = 0; k < kEditBytes; ++k) {
    SCOPED_TRACE(k);
    QComboBox* list = edit_.findChild<QComboBox*>(QStringLiteral("H%1").arg(k));
    QLabel* label = edit_.findChild<QLabel*>(QStringLiteral("Label%1").arg(k + 1));
    // The name lookup and the array must lead to the same widget. Lists are named from H0 but
    // labels from Label1, hence the k + 1 above.
    ASSERT_EQ(list, edit_.H[k]);
    ASSERT_EQ(label, edit_.Labels[k]);
    EXPECT_EQ(list->parentWidget(), edit_.EHEX);
    EXPECT_TRUE(list->isEditable());
    EXPECT_EQ(list->maxVisibleItems(), 8);
    EXPECT_EQ(list->size(), QSize(50, 21));
    ASSERT_EQ(list->count(), 256);
    // An item's index is its byte value, which is what lets the other tests compare currentIndex
    // with a byte.
    for (int value = 0; value < 256; ++value) ASSERT_EQ(list->itemText(value), HexByte(value));

    // Bytes 0 to 7 down the left column, 8 to 15 down the right, each label left of its list.
    const QRect box = list->geometry();
    EXPECT_EQ(box.left() < edit_.width() / 2, k < 8);
    // Both columns share their rows: list 9 must have the same top as list 1.
    EXPECT_EQ(box.top(), edit_.H[k % 8]->geometry().top());
    if (k % 8 > 0) {
      EXPECT_GT(box.top(), edit_.H[k - 1]->geometry().bottom());
    }
    const QRect text = label->geometry();
    EXPECT_LT(text.right(), box.left());
    // A label in the right column has to start past the left column's list in its row, so label 8
    // is held against list 0.
    EXPECT_GT(text.left(), k < 8 ? 0 : edit_.H[k - 8]->geometry().right());
    // Only the height is tested here: the label's vertical centre must fall within its list. The
    // list's left edge serves as x because the label itself lies outside the box.
    EXPECT_TRUE(box.contains(box.left(), text.center().y()));
  }
}

// --- an opening --------------------------------------------------------------------------------

TEST_F(TDEditTest, OpeningShowsTheBlockWithItsOldValues) {
  const int result = Open(0x1F0, [&] {
    EXPECT_EQ(edit_.windowTitle(), QStringLiteral("Edytuj wartości - 1F0"));
    EXPECT_EQ(edit_.findChild<QComboBox*>(QStringLiteral("H5"))->currentText(),
              QStringLiteral("05"));
    EXPECT_EQ(edit_.findChild<QLabel*>(QStringLiteral("Label6"))->text(), QStringLiteral("06=05"));
    for (int k = 0; k < kEditBytes; ++k) {
      SCOPED_TRACE(k);
      EXPECT_TRUE(edit_.H[k]->isEnabled());
      EXPECT_EQ(edit_.H[k]->currentIndex(), k);
      EXPECT_EQ(edit_.H[k]->currentText(), HexByte(k));
      EXPECT_EQ(edit_.Labels[k]->text(), LabelText(k, HexByte(k)));
    }
    // "&Zastosuj" comes first in the tab order, so it holds the focus.
    EXPECT_EQ(Focused(), edit_.B1);
    Click(edit_.B2);
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(edit_.EditOffset(), 0x1F0u);
  EXPECT_EQ(Image(), original_);
}

// The caption doesn't depend on the image: the last two offsets lie far past its 0x200 bytes and
// must still be shown in full.
TEST_F(TDEditTest, CaptionGivesTheOffsetInHexWithoutLeadingZeros) {
  const struct {
    std::uint32_t offset;
    const char* caption;
  } cases[] = {
      {0x0, "Edytuj wartości - 0"},
      {0x1F0, "Edytuj wartości - 1F0"},
      {0xABCDEF, "Edytuj wartości - ABCDEF"},
      {0xFFFFFFFF, "Edytuj wartości - FFFFFFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    QString caption;
    EXPECT_EQ(Open(c.offset,
                   [&] {
                     // Read while the dialog is open and compared after it has closed.
                     caption = edit_.windowTitle();
                     Press(Qt::Key_Escape);
                   }),
              2);
    // The captions contain a letter outside Latin-1, so they need fromUtf8.
    EXPECT_EQ(caption, QString::fromUtf8(c.caption));
  }
}

// --- typed values ------------------------------------------------------------------------------

struct TypedCase {
  const char* name;
  const char* typed;
  int index;  // the list's current item after typing, -1 for none
  // The byte expected at 0x1F3, the position of list 3 in the block at 0x1F0.
  std::uint8_t written;
};

class TDEditTyped : public TDEditTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TDEditTyped, ZastosujWritesTheItemTheTextNames) {
  const TypedCase& c = GetParam();
  // Neither an item's index nor the -1 for no item, so the comparison fails if the actions never
  // ran.
  int index = -2;
  const int result = Open(0x1F0, [&] {
    Type(3, QString::fromLatin1(c.typed));
    index = edit_.H[3]->currentIndex();
    Click(edit_.B1);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(index, c.index);
  std::vector<std::uint8_t> expected = original_;
  expected[0x1F3] = c.written;
  EXPECT_EQ(Image(), expected);
}

// Text matches an item regardless of case, but only as exactly two digits. Anything else leaves
// the index at -1, and the byte written is then FF, the low eight bits of -1. "LowercaseFF" writes
// the same byte through a real item, so only the index tells the two apart. The last argument
// turns each row's name into the test's suffix, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    TDEdit, TDEditTyped,
    ::testing::Values(TypedCase{"Uppercase", "7A", 0x7A, 0x7A},
                      TypedCase{"Lowercase", "7a", 0x7A, 0x7A}, TypedCase{"Zero", "00", 0x00, 0x00},
                      TypedCase{"LowercaseFF", "ff", 0xFF, 0xFF},
                      TypedCase{"OneDigit", "7", -1, 0xFF}, TypedCase{"NotHex", "G0", -1, 0xFF},
                      TypedCase{"ThreeDigits", "07A", -1, 0xFF},
                      TypedCase{"LeadingSpace", " 7A", -1, 0xFF}, TypedCase{"Empty", "", -1, 0xFF}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TDEditTest, ZastosujWritesEveryListBackNotJustTheChangedOne) {
  const int result = Open(0x1F0, [&] {
    Type(3, QStringLiteral("7A"));
    // The image changes behind the dialog: what the lists hold is what gets written.
    for (int k = 0; k < kEditBytes; ++k) rom_.RomData()[0x1F0 + k] = 0xEE;
    Click(edit_.B1);
  });
  EXPECT_EQ(result, 1);
  // Only 0x1F3 differs from the original: the other fifteen EE bytes must have been overwritten
  // with the values read when the dialog opened.
  std::vector<std::uint8_t> expected = original_;
  expected[0x1F3] = 0x7A;
  EXPECT_EQ(Image(), expected);
}

// --- the ways out ------------------------------------------------------------------------------

struct CloseCase {
  const char* name;
  // The rows are plain functions outside the fixture and can't reach its protected edit_, so the
  // dialog is passed in along with the fixture.
  std::function<void(TDEditTest&, TDEdit&)> close;
  int result;
  bool applied;
};

class TDEditClose : public TDEditTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TDEditClose, ClosesWithItsResultAndWritesOnlyOnZastosuj) {
  const CloseCase& c = GetParam();
  const int result = Open(0x1F0, [&] {
    // A change is pending before each way out, so a cancel that wrote anything would show in the
    // image.
    Type(3, QStringLiteral("7A"));
    c.close(*this, edit_);
  });
  EXPECT_EQ(result, c.result);
  std::vector<std::uint8_t> expected = original_;
  if (c.applied) expected[0x1F3] = 0x7A;
  EXPECT_EQ(Image(), expected);
}

// Typing leaves the focus in list 3, so "EscapeInTheList" sends its key from there, while the rows
// for keys on a button first move the focus with TabTo. The Alt rows go through PressMnemonic
// because their click arrives late. "CloseBox" calls close() directly and must count as a cancel.
INSTANTIATE_TEST_SUITE_P(
    TDEdit, TDEditClose,
    ::testing::Values(
        CloseCase{"ClickZastosuj", [](TDEditTest& t, TDEdit& e) { t.Click(e.B1); }, 1, true},
        CloseCase{"SpaceOnZastosuj",
                  [](TDEditTest& t, TDEdit& e) {
                    t.TabTo(e.B1);
                    t.Press(Qt::Key_Space);
                  },
                  1, true},
        CloseCase{"EnterOnZastosuj",
                  [](TDEditTest& t, TDEdit& e) {
                    t.TabTo(e.B1);
                    t.Press(Qt::Key_Return);
                  },
                  1, true},
        CloseCase{"AltZ", [](TDEditTest& t, TDEdit&) { t.PressMnemonic(Qt::Key_Z); }, 1, true},
        CloseCase{"ClickAnuluj", [](TDEditTest& t, TDEdit& e) { t.Click(e.B2); }, 2, false},
        CloseCase{"SpaceOnAnuluj",
                  [](TDEditTest& t, TDEdit& e) {
                    t.TabTo(e.B2);
                    t.Press(Qt::Key_Space);
                  },
                  2, false},
        CloseCase{"EnterOnAnuluj",
                  [](TDEditTest& t, TDEdit& e) {
                    t.TabTo(e.B2);
                    t.Press(Qt::Key_Return);
                  },
                  2, false},
        CloseCase{"AltA", [](TDEditTest& t, TDEdit&) { t.PressMnemonic(Qt::Key_A); }, 2, false},
        CloseCase{"EscapeInTheList", [](TDEditTest& t, TDEdit&) { t.Press(Qt::Key_Escape); }, 2,
                  false},
        CloseCase{"EscapeOnZastosuj",
                  [](TDEditTest& t, TDEdit& e) {
                    t.TabTo(e.B1);
                    t.Press(Qt::Key_Escape);
                  },
                  2, false},
        CloseCase{"CloseBox", [](TDEditTest&, TDEdit& e) { e.close(); }, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct EnterCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* typed;
};

class TDEditEnter : public TDEditTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(TDEditEnter, InAListKeepsTheDialogOpenAndAddsNoItem) {
  const EnterCase& c = GetParam();
  // Starts as false, so the test also fails if the actions never ran.
  bool openAfterEnter = false;
  int count = 0;
  std::vector<std::uint8_t> afterEnter;
  const int result = Open(0x1F0, [&] {
    Type(3, QString::fromLatin1(c.typed));
    Press(c.key, c.modifiers);
    openAfterEnter = edit_.isVisible();
    // By default an editable combo box adds unknown text as a new item on Enter. The count must
    // stay at 256, or an index would no longer be a byte value.
    count = edit_.H[3]->count();
    afterEnter = Image();
    // Escape is sent only if the dialog survived Enter. Otherwise it is already closed, and the
    // check after the opening reports that.
    if (openAfterEnter) Press(Qt::Key_Escape);
  });
  EXPECT_TRUE(openAfterEnter);
  EXPECT_EQ(count, 256);
  EXPECT_EQ(afterEnter, original_);
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Image(), original_);
}

// Return and the keypad's Enter are different keys in Qt, so both are tried, each with text that
// names an item and with text that doesn't.
INSTANTIATE_TEST_SUITE_P(
    TDEdit, TDEditEnter,
    ::testing::Values(EnterCase{"ReturnOnAnItem", Qt::Key_Return, Qt::NoModifier, "7A"},
                      EnterCase{"ReturnOnNoItem", Qt::Key_Return, Qt::NoModifier, "G0"},
                      EnterCase{"KeypadEnterOnAnItem", Qt::Key_Enter, Qt::KeypadModifier, "7a"},
                      EnterCase{"KeypadEnterOnNoItem", Qt::Key_Enter, Qt::KeypadModifier, "G0"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the image's end ---------------------------------------------------------------------------

struct BlockCase {
  const char* name;
  bool noImage;
  std::uint32_t offset;
  // 0x200 minus the offset, held between 0 and 16: 0x1FB leaves 5, and 0x200 or beyond leaves 0.
  int inImage;  // positions of the block inside the image
};

class TDEditBlock : public TDEditTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(TDEditBlock, PositionsPastTheEndAreDisabledEmptyAndNeverWritten) {
  const BlockCase& c = GetParam();
  if (c.noImage) rom_.FreeRom();
  // Taken after FreeRom, so without an image the expected bytes are empty too.
  std::vector<std::uint8_t> expected = Image();
  const int result = Open(c.offset, [&] {
    for (int k = 0; k < kEditBytes; ++k) {
      SCOPED_TRACE(k);
      QComboBox* list = edit_.H[k];
      if (k < c.inImage) {
        // For 0x1FB the five lists in use show 0B to 0F.
        const QString value = HexByte(Pattern(std::uint64_t{c.offset} + k));
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(list->currentText(), value);
        EXPECT_EQ(edit_.Labels[k]->text(), LabelText(k, value));
      } else {
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->currentText(), QString());
        EXPECT_EQ(edit_.Labels[k]->text(), LabelText(k, QString()));
      }
    }
    // Types into the last position still inside the image, right at the border: with 5 bytes left
    // that is list 4, which writes 0x1FF. With none left there is nothing to type into.
    if (c.inImage > 0) Type(c.inImage - 1, QStringLiteral("A5"));
    Click(edit_.B1);
  });
  // Applying closes with 1 even when no position lies inside the image and nothing is written.
  EXPECT_EQ(result, 1);
  if (c.inImage > 0) expected[c.offset + c.inImage - 1] = 0xA5;
  EXPECT_EQ(Image(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    TDEdit, TDEditBlock,
    ::testing::Values(
        BlockCase{"EndsWithTheImage", false, 0x1F0, 16},
        BlockCase{"FiveBytesLeft", false, 0x1FB, 5}, BlockCase{"OneByteLeft", false, 0x1FF, 1},
        BlockCase{"AtTheEnd", false, 0x200, 0}, BlockCase{"FarPastTheEnd", false, 0x10000, 0},
        // offset + k would wrap to 0..7 in 32 bits, which lie inside the image.
        BlockCase{"WouldWrapIn32Bits", false, 0xFFFFFFF8, 0}, BlockCase{"NoImage", true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- openings one after another ------------------------------------------------------------------

TEST_F(TDEditTest, EachOpeningShowsOnlyItsOwnBlock) {
  EXPECT_EQ(Open(0x1F0,
                 [&] {
                   // Leaves list 3 with text that names no item and list 15 with a changed value,
                   // both dropped by Escape. The next openings must show neither.
                   Type(3, QStringLiteral("G0"));
                   Type(15, QStringLiteral("7a"));
                   Press(Qt::Key_Escape);
                 }),
            2);

  // Near the end: the lists past it are emptied, whatever the last opening left in them.
  EXPECT_EQ(Open(0x1FB,
                 [&] {
                   EXPECT_EQ(edit_.windowTitle(), QStringLiteral("Edytuj wartości - 1FB"));
                   // List 3 now stands for 0x1FE and must be back on a real item, 0E at index 14,
                   // after the "G0" left in it.
                   EXPECT_EQ(edit_.H[3]->currentText(), HexByte(Pattern(0x1FE)));
                   EXPECT_EQ(edit_.H[3]->currentIndex(), Pattern(0x1FE));
                   for (int k = 5; k < kEditBytes; ++k) {
                     SCOPED_TRACE(k);
                     EXPECT_FALSE(edit_.H[k]->isEnabled());
                     EXPECT_EQ(edit_.H[k]->currentText(), QString());
                     EXPECT_EQ(edit_.Labels[k]->text(), LabelText(k, QString()));
                   }
                   Press(Qt::Key_Escape);
                 }),
            2);

  // Inside again: every list back in use, showing this block's bytes.
  EXPECT_EQ(Open(0x40,
                 [&] {
                   EXPECT_EQ(edit_.windowTitle(), QStringLiteral("Edytuj wartości - 40"));
                   for (int k = 0; k < kEditBytes; ++k) {
                     SCOPED_TRACE(k);
                     const QString value = HexByte(Pattern(0x40 + k));
                     EXPECT_TRUE(edit_.H[k]->isEnabled());
                     EXPECT_EQ(edit_.H[k]->currentText(), value);
                     EXPECT_EQ(edit_.Labels[k]->text(), LabelText(k, value));
                   }
                   // Applied without a change: the lists write back the values they were filled
                   // with, 50 to 5F, so the image stays the same.
                   Click(edit_.B1);
                 }),
            1);
  // The offset follows the latest opening, not the first one.
  EXPECT_EQ(edit_.EditOffset(), 0x40u);
  EXPECT_EQ(Image(), original_);
}

}  // namespace
}  // namespace vexil::testing
