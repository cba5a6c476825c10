/*
 * Drives the byte-edit dialog from the main window's hex grid, through real key presses and mouse
 * clicks. The fixture opens an image of known letters. Each test then scripts an answer for the
 * dialog, opens it by key or menu item, and compares the image with what the hex and text columns
 * show. The answer is scripted first because it runs while the dialog is open.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "tests/ui/form1_fixture.h"
#include "tests/widgets/support/grid_input.h"
#include "tests/widgets/support/modal_answer.h"

namespace vexil::testing {
namespace {

class TForm1HexEdit : public Form1Fixture {
 protected:
  void SetUp() override {
    Form1Fixture::SetUp();
    // Four rows more than a page holds, so the scroll bar has room to move.
    bytes_ = Letters(static_cast<std::size_t>((PageRows() + 4) * 16));
    Open(WriteRom(QStringLiteral("rom.bin"), bytes_));
    ASSERT_TRUE(Form().FileOpen());
    Hex().setFocus();
  }
  void AltEnter() { QTest::keyClick(&Hex(), Qt::Key_Return, Qt::AltModifier); }

  std::vector<std::uint8_t> bytes_;
};

TEST_F(TForm1HexEdit, AltEnterEditsTheBlockAtTheCursorAndRefillsThePage) {
  Form().Scroll->setValue(1);
  ClickCell(Hex(), 3, 1);  // offset 0x23
  script_.ExpectModal(QStringLiteral("DEdit"), [this](QDialog& form) {
    return AnswerAsUser(form, [this](QDialog&) {
      EXPECT_EQ(DEdit().windowTitle(), QStringLiteral("Edytuj wartości - 23"));
      EXPECT_EQ(DEdit().EditOffset(), 0x23u);
      QLineEdit* edit = DEdit().H[2]->lineEdit();
      edit->selectAll();
      QTest::keyClicks(edit, QStringLiteral("7a"));
      QTest::mouseClick(DEdit().B1, Qt::LeftButton);
    });
  });
  AltEnter();
  EXPECT_EQ(rom_.RomData()[0x25], 0x7A);
  EXPECT_EQ(rom_.RomData()[0x24], bytes_[0x24]);
  EXPECT_EQ(Hex().Cell(5, 1), QStringLiteral("7A"));
  EXPECT_EQ(Text().Cell(0, 1).at(5), QLatin1Char('z'));
}

TEST_F(TForm1HexEdit, CancelledEditStillRedrawsThePage) {
  ClickCell(Hex(), 0, 0);
  for (const bool escape : {true, false}) {
    // A change the view has not shown yet comes into view with the forced refill.
    const char changed = escape ? '0' : '1';
    // Written straight to the image, behind the view's back. Each pass needs its own value, since
    // the first pass has already brought 30 into view.
    rom_.RomData()[0x01] = static_cast<std::uint8_t>(changed);
    script_.ExpectModal(QStringLiteral("DEdit"), [this, escape](QDialog& form) {
      return AnswerAsUser(form, [this, escape](QDialog&) {
        // This edit must be dropped: byte 0 is compared with the original below.
        DEdit().H[0]->setEditText(QStringLiteral("00"));
        if (escape) {
          QTest::keyClick(&DEdit(), Qt::Key_Escape);
        } else {
          QTest::mouseClick(DEdit().B2, Qt::LeftButton);
        }
      });
    });
    Item("EdytujHex1")->trigger();
    EXPECT_EQ(rom_.RomData()[0x00], bytes_[0x00]);
    EXPECT_EQ(Hex().Cell(1, 0), QStringLiteral("3%1").arg(QLatin1Char(changed)));
    EXPECT_EQ(Text().Cell(0, 0).at(1), QLatin1Char(changed));
  }
}

// Every Enter key with Alt opens the dialog: the main one, and the keypad's.
TEST_F(TForm1HexEdit, AltWithEitherEnterKeyOpensTheDialog) {
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Return, Qt::AltModifier},
      {Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier},
      {Qt::Key_Enter, Qt::AltModifier}};
  ClickCell(Hex(), 2, 0);
  for (const auto& [key, modifiers] : keys) {
    script_.ExpectModal(QStringLiteral("DEdit"), [this](QDialog& form) {
      return AnswerAsUser(form, [this](QDialog&) {
        EXPECT_EQ(DEdit().EditOffset(), 2u);
        QTest::mouseClick(DEdit().B2, Qt::LeftButton);
      });
    });
    QTest::keyClick(&Hex(), key, modifiers);
    // Checked for each key, so a failure names the one that opened nothing.
    EXPECT_TRUE(script_.Done()) << key;
    // The headless platform gives no window the activation back when a dialog closes.
    QApplication::setActiveWindow(form_.get());
  }
  // Enter alone is text for the strip, not the dialog.
  script_.ExpectModal(QStringLiteral("FText"), [](QDialog& form) {
    return AnswerAsUser(form, [](QDialog& strip) { QTest::keyClick(&strip, Qt::Key_Escape); });
  });
  QTest::keyClick(&Hex(), Qt::Key_Enter, Qt::KeypadModifier);
}

}  // namespace
}  // namespace vexil::testing
