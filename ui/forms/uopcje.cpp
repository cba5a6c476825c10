/*
 * Moves one number between settings_.LineLength and an edit in a small fixed-size dialog.
 * showEvent centres the window and has FormShow load the edit, while Button1Click goes the other
 * way: it converts the text, checks its range and only then stores it. The button and the close
 * box both end in hide(), so the same object serves the next showing and whatever text was left in
 * the edit is overwritten then.
 */
#include "ui/forms/uopcje.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <cstdint>
#include <string>

#include "platform/convert.h"
#include "platform/errors.h"
#include "settings/settings.h"
#include "widgets/cp1250.h"
#include "widgets/cp1250_validator.h"
#include "widgets/fonts.h"
#include "widgets/interaction.h"

namespace vexil {

TForm2::TForm2(Settings& settings, Interaction& interaction, QWidget* parent)
    : QDialog(parent), settings_(settings), interaction_(interaction) {
  setObjectName(QStringLiteral("Form2"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setSizeGripEnabled(false);
  setFixedSize(154, 93);
  setWindowTitle(QStringLiteral("Opcje.."));
  setFont(NamedFont(QStringLiteral("MS Sans Serif"), 11));

  Label1 = new QLabel(
      QStringLiteral("Podaj dlugosc lini. Potrzebne przy obliczniu zalamania lini."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(5, 2, 145, 26);
  Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label1->setWordWrap(true);
  FitLabelText(*Label1);

  dlug = new QLineEdit(this);
  dlug->setObjectName(QStringLiteral("dlug"));
  dlug->setGeometry(16, 34, 121, 21);
  dlug->setValidator(new Cp1250Validator(dlug));

  Button1 = new QPushButton(QStringLiteral("&Zastosuj"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(24, 64, 105, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm2::FormShow() {
  dlug->setText(QString::number(settings_.LineLength));
}

void TForm2::Button1Click() {
  bool valid = false;
  std::int32_t number = 0;
  try {
    number = StrToInt(ToCp1250(dlug->text()));
    // A negative length has no meaning; it is refused like one over 255.
    valid = number >= 0 && number <= 255;
  } catch (const EConvertError&) {
    valid = false;
  }
  if (valid) {
    // The cast loses nothing because the range was checked on the 32-bit number; unchecked, 256
    // would be stored as 0.
    settings_.LineLength = static_cast<std::uint8_t>(number);
  } else {
    interaction_.ShowMessage(QString::fromUtf8(kLineLengthRefusal));
  }
  // Reached after a refusal too, so a wrong entry has to be typed again at the next showing.
  hide();
}

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show event comes from the window system, for instance on restoring a minimised
  // window; refilling then would discard text being typed.
  if (event->spontaneous()) return;
  // At the centre of the main window at every showing, wherever the user left it.
  if (const QWidget* main = parentWidget()) {
    const QRect outer = frameGeometry();
    // The centre less half the outer size gives the top left corner: centre (500, 400) and a 160
    // by 120 frame give (420, 340).
    move(main->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
  }
  FormShow();
  // Focus and selection follow FormShow because setText drops any selection; typing then replaces
  // the old number.
  dlug->setFocus(Qt::OtherFocusReason);
  dlug->selectAll();
}

void TForm2::keyPressEvent(QKeyEvent* event) {
  // The form has no cancel button: Escape is nobody's.
  if (event->key() == Qt::Key_Escape) {
    // Accepted here because QDialog's own handler would turn Escape into reject() and hide the
    // form.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog's close event calls this and refuses to close if the window is still visible afterwards,
// so the hide is needed.
void TForm2::reject() {
  // The close box: hidden, nothing stored.
  hide();
}

}  // namespace vexil
