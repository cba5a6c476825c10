/*
 * Takes one line of typed text through the table into the image. ShowTextEdit fixes the target
 * offset, clears the count and runs the strip modally; meanwhile eventFilter hands the edit's key
 * presses to PiszKeyDown, which either writes through WstawTextDoRomu or rejects. Text changes go
 * separately to PiszChange, which reports the length to the status sink. The caller reads
 * WrittenCount after the modal run to place its cursor.
 */
#include "ui/forms/upisz.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <limits>

#include "rom/rom_image.h"
#include "settings/settings.h"
#include "table/codec.h"
#include "table/tab.h"
#include "ui/main/page_layout.h"
#include "widgets/cp1250.h"
#include "widgets/cp1250_validator.h"
#include "widgets/fonts.h"
#include "widgets/interaction.h"

namespace vexil {

TPiszEdit::TPiszEdit(QWidget* parent) : QLineEdit(parent) {}

void TPiszEdit::focusInEvent(QFocusEvent* event) {
  // Read before the base handler, which may select the whole text and so move the caret to its
  // end.
  const int caret = cursorPosition();
  QLineEdit::focusInEvent(event);
  if (!autoSelect_) {
    deselect();
    setCursorPosition(caret);
  }
}

TFText::TFText(RomImage& rom, const Tab& tab, const Settings& settings, Interaction& interaction,
               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      rom_(rom),
      tab_(tab),
      settings_(settings),
      interaction_(interaction) {
  setObjectName(QStringLiteral("FText"));
  setFont(NamedFont(QStringLiteral("MS Sans Serif"), 11));
  setFixedSize(150, 21);

  Pisz = new TPiszEdit(this);
  Pisz->setObjectName(QStringLiteral("Pisz"));
  Pisz->setGeometry(0, 0, 150, 21);
  Pisz->setMaxLength(std::numeric_limits<int>::max());  // no limit: the encoder takes any length
  Pisz->setValidator(new Cp1250Validator(Pisz));
  // The filter sees a key before the edit does, so Enter and Escape are settled here and not by
  // QLineEdit or QDialog.
  Pisz->installEventFilter(this);
  connect(Pisz, &QLineEdit::textChanged, this, [this] { PiszChange(); });
}

int TFText::ShowTextEdit(std::uint32_t offset) {
  textOffset_ = offset;
  // Closed in any way but Enter, the strip has written nothing.
  writtenCount_ = 0;
  setWindowTitle(QStringLiteral("Edytuj tekst - ") + QString::fromLatin1(HexText(offset, 0)));
  // The caller's text may equal the last one, which raises no change of its own.
  PiszChange();
  return interaction_.RunModal(*this);
}

void TFText::WstawTextDoRomu(const QString& text) {
  const std::vector<std::uint8_t> bytes = EncodeTypedText(tab_, ToCp1250(text));
  // The count comes from the write, not from the text: encoding can change the length, and bytes
  // past the image's end are not written.
  const std::size_t written = rom_.WriteBytes(textOffset_, bytes.data(), bytes.size());
  writtenCount_ = written;
  // Last, because it ends the modal run and the caller then reads writtenCount_.
  accept();
}

bool TFText::PiszKeyDown(int key) {
  switch (key) {
    case Qt::Key_Escape:
      writtenCount_ = 0;
      reject();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      WstawTextDoRomu(Pisz->text());
      return true;
    default:
      return false;
  }
}

void TFText::PiszChange() {
  // The signal is connected in the constructor, before a sink can be set, and calling an empty
  // std::function throws.
  if (!statusSink_) return;
  const int length = static_cast<int>(Pisz->text().size());
  // With LineLength 40, 12 characters give "12 - 28 znaków do \" and 45 give "45 - -5 znaków do
  // \"; characters are counted, not encoded bytes.
  statusSink_(QString::number(length) + QStringLiteral(" - ") +
              QString::number(int{settings_.LineLength} - length) +
              QStringLiteral(" znaków do \\"));
}

bool TFText::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Pisz && event->type() == QEvent::KeyPress) {
    if (PiszKeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace vexil
