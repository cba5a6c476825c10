#include "ui/forms/uedit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/hex_text.h"
#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "widgets/fonts.h"
#include "widgets/interaction.h"

namespace vexil {

namespace {

constexpr int kByteValues = 256;
constexpr int kResultApply = 1;
constexpr int kResultCancel = 2;

QString HexByte(int value) {
  return QString::fromLatin1(HexText(static_cast<std::uint64_t>(value), 2));
}

}  // namespace

TDEdit::TDEdit(EditHistory& history, Interaction& interaction, QWidget* parent)
    : QDialog(parent), history_(history), rom_(history.Image()), interaction_(interaction) {
  setObjectName(QStringLiteral("DEdit"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(false);
  setFixedSize(249, 247);
  setWindowTitle(QStringLiteral("DEdit"));
  setFont(NamedFont(QStringLiteral("MS Sans Serif"), 11));

  EHEX = new QGroupBox(this);
  EHEX->setObjectName(QStringLiteral("EHEX"));
  EHEX->setGeometry(0, -2, 249, 219);

  QStringList items;
  items.reserve(kByteValues);
  for (int value = 0; value < kByteValues; ++value) items << HexByte(value);

  for (int k = 0; k < kEditBytes; ++k) {
    const int left = k < 8 ? 0 : 136;
    const int row = k % 8;

    QLabel* label = new QLabel(QStringLiteral("_"), EHEX);
    label->setObjectName(QStringLiteral("Label%1").arg(k + 1));
    label->move(8 + left, 16 + 24 * row);
    label->adjustSize();
    Labels[k] = label;

    QComboBox* list = new QComboBox(EHEX);
    list->setObjectName(QStringLiteral("H%1").arg(k));
    list->setEditable(true);
    // Enter in a list must never grow it, and typing must not complete "7" to "70": a text that
    // is no item writes FF.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    list->setMaxVisibleItems(8);
    list->addItems(items);
    list->setGeometry(52 + left, 14 + 24 * row, 50, 21);
    connect(list, &QComboBox::editTextChanged, this, [this, k] { FollowText(k); });
    H[k] = list;
  }

  B1 = new QPushButton(QStringLiteral("&Zastosuj"), this);
  B1->setObjectName(QStringLiteral("B1"));
  B1->setGeometry(24, 220, 75, 25);
  B2 = new QPushButton(QStringLiteral("&Anuluj"), this);
  B2->setObjectName(QStringLiteral("B2"));
  B2->setGeometry(152, 220, 75, 25);
  // No default button: Enter in a list would otherwise click B1 and apply half-typed values.
  for (QPushButton* button : {B1, B2}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  connect(B1, &QPushButton::clicked, this, [this] {
    B1Click();
    done(kResultApply);
  });
  connect(B2, &QPushButton::clicked, this, [this] { done(kResultCancel); });

  // B1 first, so that it has the focus when the dialog opens; then the lists in reading order.
  QWidget* previous = B1;
  for (QComboBox* list : H) {
    setTabOrder(previous, list);
    previous = list;
  }
  setTabOrder(previous, B2);

  // The form sees keys before its controls.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

int TDEdit::ShowHexEdit(std::uint32_t offset) {
  editOffset_ = offset;
  setWindowTitle(QStringLiteral("Edytuj wartości - ") + QString::fromLatin1(HexText(offset, 0)));
  for (int k = 0; k < kEditBytes; ++k) {
    QComboBox* list = H[k];
    if (InImage(k)) {
      list->setEnabled(true);
      list->setCurrentIndex(rom_.RomData()[offset + k]);
    } else {
      list->setEnabled(false);
      list->setCurrentIndex(-1);
      list->clearEditText();
    }
  }
  for (int k = 0; k < kEditBytes; ++k) {
    QString text = QStringLiteral("%1=").arg(k + 1, 2, 10, QLatin1Char('0'));
    if (InImage(k)) text += HexByte(rom_.RomData()[offset + k]);
    Labels[k]->setText(text);
    Labels[k]->adjustSize();
  }
  return interaction_.RunModal(*this);
}

void TDEdit::B1Click() {
  std::array<std::uint8_t, kEditBytes> block{};
  for (int k = 0; k < kEditBytes; ++k) {
    const int index = H[k]->currentIndex();
    // No current item is -1, which as a byte is FF.
    block[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(index < 0 ? 0xFF : index);
  }
  // The write stops at the image's end, so the disabled lists past it are never written.
  history_.Write("Edytuj wartości", editOffset_, block);
}

void TDEdit::keyPressEvent(QKeyEvent* event) {
  if (FormKey(*event)) return;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Reached only when the focused control let Enter through: a button is clicked, a list
      // does nothing.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->click();
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool TDEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && FormKey(*static_cast<QKeyEvent*>(event))) return true;
  return QDialog::eventFilter(watched, event);
}

void TDEdit::reject() {
  done(kResultCancel);
}

bool TDEdit::FormKey(QKeyEvent& event) {
  if (event.key() != Qt::Key_Escape) return false;
  event.accept();
  reject();
  return true;
}

bool TDEdit::InImage(int k) const {
  return static_cast<std::uint64_t>(editOffset_) + static_cast<std::uint64_t>(k) < rom_.RomSize();
}

void TDEdit::FollowText(int k) {
  QComboBox* list = H[k];
  QLineEdit* edit = list->lineEdit();
  const QString text = list->currentText();
  const int index = list->findText(text, Qt::MatchFixedString);  // case-insensitive
  if (index == list->currentIndex()) return;
  // Changing the current item rewrites the text; the user's spelling and cursor stay.
  const int cursor = edit->cursorPosition();
  const QSignalBlocker blocker(list);
  list->setCurrentIndex(index);
  edit->setText(text);
  edit->setCursorPosition(cursor);
}

}  // namespace vexil
