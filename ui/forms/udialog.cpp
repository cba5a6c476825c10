#include "ui/forms/udialog.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <array>

#include "widgets/fonts.h"
#include "widgets/form_keys.h"
#include "widgets/interaction.h"
#include "widgets/table_text.h"

namespace vexil {

namespace {

constexpr int kClientWidth = 264;
constexpr int kClientHeight = 69;
// The dialog frame the heights were measured with: the platform adds its own around the client.
constexpr int kFrameHeight = TFDialog::kHeightWithDataType - kClientHeight;

bool InRange(QChar ch, char16_t first, char16_t last) {
  return ch.unicode() >= first && ch.unicode() <= last;
}

// Only the letters "a" to "z": a Polish letter stays as typed.
QString UpperAscii(QString text) {
  for (QChar& ch : text) {
    if (InRange(ch, u'a', u'z')) ch = QChar(static_cast<char16_t>(ch.unicode() - u'a' + u'A'));
  }
  return text;
}

constexpr int kButtonFontHeight = 11;
constexpr int kSmallestButtonFontHeight = 6;

// The buttons' face is seldom installed and its substitutes are wider: the font comes down in
// height until the caption fits the button, instead of the caption being cut at both ends.
void FitCaption(QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const int room =
      button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
  const QString shown = QString(button.text()).remove(u'&');
  int height = kButtonFontHeight;
  QFont font = NamedFont(QStringLiteral("Small Fonts"), height);
  while (height > kSmallestButtonFontHeight && QFontMetrics(font).horizontalAdvance(shown) > room) {
    font.setPixelSize(--height);
  }
  button.setFont(font);
}

}  // namespace

TFDialog::TFDialog(Interaction& interaction, QWidget* parent)
    : QDialog(parent), interaction_(interaction) {
  setObjectName(QStringLiteral("FDialog"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint |
                 Qt::WindowStaysOnTopHint);
  setSizeGripEnabled(false);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowTitle(QStringLiteral("Nazwa okna"));
  setFont(NamedFont(QStringLiteral("MS Sans Serif"), 11));

  TEXT = new QLabel(QStringLiteral("Numer:"), this);
  TEXT->setObjectName(QStringLiteral("TEXT"));
  TEXT->move(4, 10);
  TEXT->adjustSize();

  FindText = new QLineEdit(this);
  FindText->setObjectName(QStringLiteral("FindText"));
  FindText->setGeometry(44, 8, 129, 17);
  FindText->setFrame(false);
  FindText->setFont(NamedFont(QStringLiteral("Small Fonts"), 9));
  FindText->setMaxLength(kMaxTextLength);
  validator_ = new TableTextValidator(TextEncoding::Cp1250, FindText);
  FindText->setValidator(validator_);

  // The buttons name only their face; the height is the window's.
  const QFont buttonFont = NamedFont(QStringLiteral("Small Fonts"), kButtonFontHeight);
  BFind = new QPushButton(this);
  BFind->setObjectName(QStringLiteral("BFind"));
  BFind->setGeometry(184, 8, 75, 25);
  BFind->setFont(buttonFont);
  BFind->setDefault(true);
  BFindNext = new QPushButton(this);
  BFindNext->setObjectName(QStringLiteral("BFindNext"));
  BFindNext->setGeometry(184, 40, 75, 25);
  BFindNext->setFont(buttonFont);
  // The empty text the form starts with.
  BFind->setEnabled(false);
  BFindNext->setEnabled(false);

  typ_danych = new QGroupBox(QStringLiteral("typ danych"), this);
  typ_danych->setObjectName(QStringLiteral("typ_danych"));
  typ_danych->setGeometry(8, 32, 169, 33);
  hex = new QRadioButton(QStringLiteral("hex"), typ_danych);
  hex->setObjectName(QStringLiteral("hex"));
  hex->setGeometry(16, 12, 65, 17);
  txt = new QRadioButton(QStringLiteral("text"), typ_danych);
  txt->setObjectName(QStringLiteral("txt"));
  txt->setGeometry(96, 12, 65, 17);
  txt->setChecked(true);

  setTabOrder(FindText, BFind);
  setTabOrder(BFind, BFindNext);
  setTabOrder(BFindNext, hex);
  setTabOrder(hex, txt);

  connect(FindText, &QLineEdit::textChanged, this, [this] { FindTextChange(); });
  connect(BFind, &QPushButton::clicked, this, [this] { done(kResultFind); });
  connect(BFindNext, &QPushButton::clicked, this, [this] { done(kResultFindNext); });
  // Checked by the user or by the program; a click on the checked radio joins the text too.
  connect(hex, &QRadioButton::toggled, this, [this](bool checked) {
    if (checked) hexClick();
  });
  connect(hex, &QRadioButton::clicked, this, [this] { hexClick(); });
}

int TFDialog::ShowPrompt(const QString& caption, std::string_view initialText,
                         const QString& findCaption, const QString& findNextCaption,
                         bool showDataType, std::uint8_t mode, bool nameLabel,
                         TextEncoding encoding) {
  setWindowTitle(caption);
  validator_->SetEncoding(encoding);
  // Before the mode: a change runs FindTextChange under the previous call's mode.
  FindText->setText(FromTableText(initialText, encoding));
  BFind->setText(findCaption);
  BFindNext->setText(findNextCaption);
  FitCaption(*BFind);
  FitCaption(*BFindNext);
  typ_danych->setVisible(showDataType);
  BFindNext->setVisible(showDataType);
  promptMode_ = mode;
  formHeight_ = showDataType ? kHeightWithDataType : kHeightWithoutDataType;
  setFixedSize(kClientWidth, formHeight_ - kFrameHeight);
  TEXT->setText(nameLabel ? QStringLiteral("Nazwa:") : QStringLiteral("Numer:"));
  TEXT->adjustSize();
  // The callers disable the main window around the prompt, which in Qt would disable the prompt
  // with it; a window may be enabled on its own.
  setEnabled(true);
  return interaction_.RunModal(*this);
}

void TFDialog::SetHexChecked(bool checked) {
  (checked ? hex : txt)->setChecked(true);
}

std::string TFDialog::EnteredText() const {
  return ToTableText(FindText->text(), validator_->Encoding());
}

bool TFDialog::HexChecked() const {
  return hex->isChecked();
}

void TFDialog::FindTextChange() {
  const QString text = FindText->text();
  BFind->setEnabled(!text.isEmpty());
  BFindNext->setEnabled(!text.isEmpty());
  if (promptMode_ != 1 || text.isEmpty()) return;
  const QChar last = text.back();
  if (InRange(last, u'0', u'9') || InRange(last, u'a', u'f')) {
    // Runs this handler once more, which then finds the text as it wants it.
    FindText->setText(UpperAscii(text));
    FindText->setCursorPosition(static_cast<int>(FindText->text().size()));
  } else if (last == u'h') {
    FindText->setCursorPosition(static_cast<int>(text.size()));
  }
}

void TFDialog::hexClick() {
  QString text = FindText->text();
  text.remove(u' ');
  if (text != FindText->text()) FindText->setText(text);
}

void TFDialog::keyPressEvent(QKeyEvent* event) {
  if (TakeFormKey(*this, event)) return;
  QDialog::keyPressEvent(event);
}

void TFDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);  // centres the form on the main window
  if (event->spontaneous()) return;
  FindText->setFocus(Qt::OtherFocusReason);
  FindText->selectAll();
}

bool TFDialog::focusNextPrevChild(bool next) {
  const std::array<QWidget*, 4> order{FindText, BFind, BFindNext, hex->isChecked() ? hex : txt};
  QWidget* focused = focusWidget();
  if (focused == hex || focused == txt) focused = order.back();
  const auto at = std::find(order.begin(), order.end(), focused);
  if (at == order.end()) return QDialog::focusNextPrevChild(next);
  const int size = static_cast<int>(order.size());
  int index = static_cast<int>(at - order.begin());
  for (int step = 1; step < size; ++step) {
    index = (index + (next ? 1 : size - 1)) % size;
    QWidget* candidate = order[static_cast<std::size_t>(index)];
    if (candidate->isEnabled() && candidate->isVisibleTo(this)) {
      candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return true;  // nothing else takes the focus: it stays where it is
}

void TFDialog::reject() {
  done(kResultFindNext);
}

}  // namespace vexil
