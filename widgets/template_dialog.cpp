#include "widgets/template_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "widgets/fonts.h"
#include "widgets/table_text.h"

namespace vexil {
namespace {

// Used for both the loaded pixmap and the icon control's size, so icons do not scale with the
// dialog units.
constexpr int kIconPixels = 32;

// An edit that does not scroll takes only what it can show: a key that would push the text past
// its right edge is refused. An edit of 8-bit text drops what its encoding (Windows-1250 unless
// the procedure sets another) cannot hold; a path edit keeps every character.
class TemplateEditValidator : public TableTextValidator {
 public:
  TemplateEditValidator(QLineEdit* edit, const ControlTemplate& control)
      : TableTextValidator(TextEncoding::Cp1250, edit),
        edit_(edit),
        autoHScroll_(control.autoHScroll),
        eightBit_(!control.filePath) {}

  State validate(QString& input, int& pos) const override {
    if (eightBit_) TableTextValidator::validate(input, pos);
    if (autoHScroll_ || Fits(input)) return Acceptable;
    return Invalid;
  }

 private:
  // Measures with the edit's present size, frame, margins and font, so the limit follows later
  // changes to them. With a contents rectangle 100 pixels wide and no text margins, room is 100 -
  // 4 - 1 = 95: a text 95 pixels wide is taken, one of 96 is not.
  bool Fits(const QString& text) const {
    QStyleOptionFrame option;
    option.initFrom(edit_);
    option.rect = edit_->rect();
    option.lineWidth = edit_->hasFrame() ? edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, edit_)
                                         : 0;
    const QRect contents =
        edit_->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit_);
    const QMargins margins = edit_->textMargins();
    // The edit keeps 2 pixels of its own on each side, and the caret needs one more.
    const int room = contents.width() - margins.left() - margins.right() - 4 - 1;
    return edit_->fontMetrics().horizontalAdvance(text) <= room;
  }

  QLineEdit* edit_;
  bool autoHScroll_;
  bool eightBit_;
};

bool IsButton(ControlKind kind) {
  return kind == ControlKind::PushButton || kind == ControlKind::DefaultPushButton;
}

}  // namespace

// --- dialog units ------------------------------------------------------------------------------

int DialogUnitsToPixels(int units, int base, int divisor) {
  if (divisor == 0) throw std::invalid_argument("dialog units: divisor 0");
  const long long product = static_cast<long long>(units) * base;
  const long long half = divisor / 2;
  const long long rounded = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
  return static_cast<int>(rounded);
}

// Horizontal units are quarters of base.x, vertical ones eighths of base.y. Position and size are
// rounded separately, so the right edge can differ from a directly mapped one: with base.x 6, x 1
// and width 1 give 2 + 2 = 4, while 2 units alone give 3.
QRect MapDialogRect(const QRect& units, BaseUnits base) {
  return QRect(DialogUnitsToPixels(units.x(), base.x, 4), DialogUnitsToPixels(units.y(), base.y, 8),
               DialogUnitsToPixels(units.width(), base.x, 4),
               DialogUnitsToPixels(units.height(), base.y, 8));
}

// The horizontal base is the average advance of the 52 letters, rounded: dividing by 26 gives
// twice the average, and (n + 1) / 2 rounds it. An advance of 338 gives 13, then 14 / 2 = 7.
BaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

// Converts points to pixels at the screen's vertical DPI, or at 96 without a screen: 8 points at
// 96 DPI give (768 + 36) / 72 = 11 pixels. The result is kept at 1 or more, so a zero size in the
// template still yields a usable pixel size.
QFont TemplateFont(const DialogTemplate& dialogTemplate, const QScreen* screen) {
  const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
  const int pixels = std::max(1, DialogUnitsToPixels(dialogTemplate.fontPoints, dpi, 72));
  return NamedFont(QString::fromUtf8(dialogTemplate.fontFace.data(),
                                     static_cast<qsizetype>(dialogTemplate.fontFace.size())),
                   pixels);
}

// --- the dialog --------------------------------------------------------------------------------

namespace {

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QScreen* ScreenFor(const QWidget* owner) {
  if (owner && owner->isVisible()) return owner->screen();
  // A hidden owner stands where the user is: on the screen of the active window.
  if (const QWidget* active = QApplication::activeWindow()) return active->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

// The order matters: the font must be set before units_ is measured from it, and units_ must be
// known before the fixed size and the control rectangles are computed. The procedure is not called
// while the dialog is being built.
TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* owner,
                               DialogProcedure procedure)
    : QDialog(owner), template_(dialogTemplate), procedure_(std::move(procedure)) {
  setObjectName(QStringLiteral("Dialog%1").arg(template_.id));
  Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
  if (template_.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  setWindowModality(Qt::WindowModal);
  setSizeGripEnabled(false);
  setWindowTitle(Utf8(template_.caption));
  setFont(TemplateFont(template_, ScreenFor(owner)));
  units_ = BaseUnitsOf(font());
  setFixedSize(DialogUnitsToPixels(template_.cx, units_.x, 4),
               DialogUnitsToPixels(template_.cy, units_.y, 8));
  CreateControls();
}

TemplateDialog::~TemplateDialog() {
  if (loop_) loop_->exit();
}

void TemplateDialog::CreateControls() {
  for (const ControlTemplate& control : template_.controls) {
    const QRect rect = MapDialogRect(QRect(control.x, control.y, control.cx, control.cy), units_);
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::LeftText:
      case ControlKind::CenteredText: {
        auto* label = new QLabel(Utf8(control.text), this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(
            (control.kind == ControlKind::CenteredText ? Qt::AlignHCenter : Qt::AlignLeft) |
            Qt::AlignTop);
        widget = label;
        break;
      }
      case ControlKind::Edit: {
        auto* edit = new QLineEdit(Utf8(control.text), this);
        // The limit refuses a key past it and cuts what is pasted or set to it.
        if (control.maxChars > 0) edit->setMaxLength(control.maxChars);
        edit->setValidator(new TemplateEditValidator(edit, control));
        widget = edit;
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::DefaultPushButton: {
        auto* button = new QPushButton(Utf8(control.text), this);
        // Enter is the dialog's own: it sends the focused button's command or the default one.
        button->setAutoDefault(false);
        button->setDefault(control.kind == ControlKind::DefaultPushButton);
        const int id = control.id;
        connect(button, &QPushButton::clicked, this,
                [this, id] { Send(DialogEvent::CommandOf(id)); });
        widget = button;
        break;
      }
      case ControlKind::Icon: {
        auto* label = new QLabel(this);
        const QString path = QStringLiteral(":/icons/%1").arg(control.iconId);
        if (QFile::exists(path)) label->setPixmap(QIcon(path).pixmap(kIconPixels, kIconPixels));
        widget = label;
        break;
      }
    }
    if (control.kind == ControlKind::Icon) {
      widget->setGeometry(rect.x(), rect.y(), kIconPixels, kIconPixels);
    } else {
      widget->setGeometry(rect);
    }
    widget->setObjectName(control.id >= 0 ? QString::number(control.id) : QString());
    controls_.push_back({control.id, control.kind, widget});
  }
}

QWidget* TemplateDialog::Item(int id) const {
  for (const Control& control : controls_) {
    if (control.id == id) return control.widget;
  }
  return nullptr;
}

// Without a default button in the template the answer is kOk, even if no control has that id.
int TemplateDialog::DefaultId() const {
  for (const Control& control : controls_) {
    if (control.kind == ControlKind::DefaultPushButton) return control.id;
  }
  return res::kOk;
}

void TemplateDialog::SetItemText(int id, std::string_view text) {
  SetItemText(id, text, TextEncoding::Cp1250);
}

std::string TemplateDialog::ItemText(int id, std::size_t bufferSize) const {
  return ItemText(id, bufferSize, TextEncoding::Cp1250);
}

void TemplateDialog::SetItemEncoding(int id, TextEncoding encoding) {
  auto* edit = qobject_cast<QLineEdit*>(Item(id));
  if (!edit) return;
  if (auto* validator =
          dynamic_cast<TableTextValidator*>(const_cast<QValidator*>(edit->validator()))) {
    validator->SetEncoding(encoding);
  }
}

void TemplateDialog::SetItemText(int id, std::string_view text, TextEncoding encoding) {
  QWidget* item = Item(id);
  const QString value = FromTableText(text, encoding);
  if (auto* edit = qobject_cast<QLineEdit*>(item)) {
    edit->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(item)) {
    label->setText(value);
  } else if (auto* button = qobject_cast<QPushButton*>(item)) {
    button->setText(value);
  }
}

std::string TemplateDialog::ItemText(int id, std::size_t bufferSize, TextEncoding encoding) const {
  QWidget* item = Item(id);
  QString value;
  if (auto* edit = qobject_cast<QLineEdit*>(item)) {
    value = edit->text();
  } else if (auto* label = qobject_cast<QLabel*>(item)) {
    value = label->text();
  } else if (auto* button = qobject_cast<QPushButton*>(item)) {
    value = button->text();
  }
  if (bufferSize == 0) return {};
  const std::string text = ToTableText(value, encoding);
  // The buffer counts characters: a UTF-8 one is never cut in two.
  return std::string(encoding == TextEncoding::Utf8
                         ? FirstCharacters(text, bufferSize - 1)
                         : std::string_view(text).substr(0, std::min(text.size(), bufferSize - 1)));
}

void TemplateDialog::PlaceOnScreen() {
  const QWidget* owner = parentWidget();
  const QScreen* screen = ScreenFor(owner);
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
  QPoint topLeft;
  // A centred dialog ignores the template's x and y. On the 640 x 480 fallback area the centre is
  // (319, 239), so a 200 x 100 dialog goes to (219, 189).
  if (template_.centred) {
    topLeft = area.center() - QPoint(width() / 2, height() / 2);
  } else {
    // A hidden owner (the application's window) stands at the centre of the screen.
    const QPoint origin = owner && owner->isVisible() ? owner->geometry().topLeft() : area.center();
    topLeft = origin + QPoint(DialogUnitsToPixels(template_.x, units_.x, 4),
                              DialogUnitsToPixels(template_.y, units_.y, 8));
  }
  move(topLeft);
}

// Disabled controls are passed over. As isEnabled() is also false under a disabled parent, Run
// must enable the dialog before calling this. It runs after InitDialog, so controls the procedure
// disabled there are skipped, and a focus it set there is replaced.
void TemplateDialog::FocusFirstControl() {
  for (const Control& control : controls_) {
    if ((control.kind == ControlKind::Edit || IsButton(control.kind)) &&
        control.widget->isEnabled()) {
      control.widget->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
}

// Returns the value given to EndDialog, or 0 if the loop stops without it. A nested call on the
// same dialog throws; once Run has returned or thrown, the dialog can be run again, as the state
// is reset here.
int TemplateDialog::Run() {
  if (running_) throw std::logic_error("a template dialog runs once at a time");
  running_ = true;
  ended_ = false;
  result_ = 0;
  error_ = nullptr;
  // Sent while the dialog is still hidden, so the procedure can fill in the controls first. If it
  // ends the dialog here, the dialog is never shown.
  Send({DialogMessage::InitDialog, 0});
  if (!ended_) {
    PlaceOnScreen();
    // The owner is disabled while the dialog runs, which Qt would pass on to the dialog; a window
    // may be enabled on its own.
    setEnabled(true);
    FocusFirstControl();
    show();
    raise();
    activateWindow();
    // Tested again because show() delivers ShowWindow to the procedure, which may end the dialog
    // before there is a loop to exit; entering the loop then would leave it waiting with nothing
    // to stop it.
    if (!ended_) {
      QEventLoop loop;
      loop_ = &loop;
      loop.exec(QEventLoop::DialogExec);
      loop_ = nullptr;
    }
  }
  hide();
  running_ = false;
  // Thrown last, after running_ is cleared and the dialog hidden. The exchange empties error_, so
  // the exception is not kept in the dialog.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  return result_;
}

// ended_ is set first, so that nothing triggered by hiding reaches the procedure. Exiting the loop
// only asks it to return: the caller's remaining code still runs before Run goes on. A second call
// overwrites the result.
void TemplateDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
  setResult(result);
  hide();
  if (loop_) loop_->exit();
}

// QDialog's accept() and reject() end up here, so they stop Run like any other ending. The base
// version is not called, so its finished, accepted and rejected signals are not emitted.
void TemplateDialog::done(int result) {
  EndDialog(result);
}

void TemplateDialog::Send(const DialogEvent& event) {
  if (ended_) return;
  bool handled = false;
  try {
    // An empty procedure counts as not having handled the event.
    handled = procedure_ && procedure_(*this, event);
  } catch (...) {
    // Nothing may cross Qt's event loop: the dialog ends and Run throws it.
    if (!running_) throw;
    // The first exception is kept if several arrive before Run can rethrow.
    if (!error_) error_ = std::current_exception();
    EndDialog(0);
    return;
  }
  // An unhandled Close becomes the Cancel command, so a procedure that handles Cancel needs no
  // separate case for the close box. If it leaves that command alone too, the dialog stays open.
  if (!handled && event.message == DialogMessage::Close) {
    Send(DialogEvent::CommandOf(res::kCancel));
  }
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    event->accept();
    int id = DefaultId();
    // A focused button takes Enter in place of the default one; with the focus in an edit, the
    // default id stays.
    for (const Control& control : controls_) {
      if (IsButton(control.kind) && control.widget->hasFocus()) id = control.id;
    }
    // A disabled default button takes no Enter.
    if (const auto* button = qobject_cast<QPushButton*>(Item(id)); button && !button->isEnabled()) {
      return;
    }
    Send(DialogEvent::CommandOf(id));
    return;
  }
  if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    Send(DialogEvent::CommandOf(res::kCancel));
    return;
  }
  if (key == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
    // The system menu's close, also where no window manager offers it.
    event->accept();
    close();
    return;
  }
  // Goes past QDialog's handler on purpose of order: its own Enter and Escape handling would act
  // beside the commands sent above.
  QWidget::keyPressEvent(event);
}

// Asks the procedure first and then looks at ended_ to see whether it ended the dialog. Outside
// Run nobody is asked and the close is accepted.
void TemplateDialog::closeEvent(QCloseEvent* event) {
  if (running_ && !ended_) Send({DialogMessage::Close, 0});
  // A procedure may keep the dialog open: then the close box does nothing.
  if (running_ && !ended_) {
    event->ignore();
  } else {
    event->accept();
  }
}

void TemplateDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; they are not reported. The one caused by show() in Run is, before show() returns.
  if (!event->spontaneous()) Send({DialogMessage::ShowWindow, 1});
}

}  // namespace vexil
