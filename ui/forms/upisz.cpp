#include "ui/forms/upisz.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <limits>
#include <optional>

#include "platform/hex_text.h"
#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "settings/settings.h"
#include "table/codec.h"
#include "table/tab.h"
#include "widgets/fonts.h"
#include "widgets/interaction.h"
#include "widgets/table_text.h"

namespace vexil {

namespace {

// The position in `text` of the character whose encoding starts at byte `byte`.
qsizetype CharacterAtByte(const QString& text, std::size_t byte, TextEncoding encoding) {
  std::size_t bytes = 0;
  qsizetype i = 0;
  while (i < text.size() && bytes < byte) {
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    bytes += ToTableText(QStringView(text).mid(i, length), encoding).size();
    i += length;
  }
  return i;
}

}  // namespace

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

TFText::TFText(EditHistory& history, const Tab& tab, const Settings& settings,
               Interaction& interaction, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      history_(history),
      rom_(history.Image()),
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
  validator_ = new TableTextValidator(tab_.Encoding, Pisz);
  validator_->Follow(&tab_.Encoding.get());
  Pisz->setValidator(validator_);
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
  const std::string encoded = ToTableText(text, tab_.Encoding);
  // Enter, Backspace and Escape on the grid open the strip holding their control character: it
  // is no text the user typed, so only printable characters the table cannot write are refused.
  std::optional<std::size_t> skipped;
  for (const std::size_t p : SkippedCharacters(tab_, encoded)) {
    const auto c = static_cast<unsigned char>(encoded[p]);
    if (c >= 0x20 && c != 0x7F) {
      skipped = p;
      break;
    }
  }
  if (skipped) {
    const qsizetype at = CharacterAtByte(text, *skipped, tab_.Encoding);
    const qsizetype length = at + 1 < text.size() && text[at].isHighSurrogate() ? 2 : 1;
    MessageRequest refusal;
    refusal.text = QStringLiteral(
                       "Tablica nie zapisze znaku \"%1\" (znak %2 tekstu): nic nie "
                       "zapisano.")
                       .arg(text.mid(at, length))
                       .arg(QStringView(text).left(at).toUcs4().size() + 1);
    refusal.caption = QStringLiteral("Błąd!");
    refusal.buttons = QMessageBox::Ok;
    interaction_.ShowMessageBox(refusal);
    Pisz->setSelection(static_cast<int>(at), static_cast<int>(length));
    return;
  }
  const std::vector<std::uint8_t> bytes = EncodeTypedText(tab_, encoded);
  const std::size_t written = history_.Write("Edytuj tekst", textOffset_, bytes);
  writtenCount_ = written;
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
  if (!statusSink_) return;
  // Characters, not UTF-16 units: a character outside the BMP counts once.
  const int length = static_cast<int>(QStringView(Pisz->text()).toUcs4().size());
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
