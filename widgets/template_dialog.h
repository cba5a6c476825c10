// A dialog built from a template, run by a dialog procedure: the program's small dialogs that are
// described as data rather than written as forms.
//
// The procedure receives messages: InitDialog once the controls exist and before the dialog shows,
// ShowWindow as it shows, Command for a button (its id), and Close for the close box. It returns
// true only for a message it handled itself; otherwise the default handling follows, which turns
// Close into the command kCancel. Enter sends the command of the focused push button, or of the
// default push button when no push button has the focus; Escape sends kCancel. A dialog ends only
// by EndDialog; after that it takes no more messages.
//
// Controls are placed in dialog units, converted through the base units of the template's font
// (its average character width and its height), so the layout keeps its proportions at any font.
// Control texts are 8-bit, Windows-1250, as the program keeps its strings; a path edit holds a
// native path, which its procedure reads from the edit itself.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_encoding.h"
#include "resources/dialog_templates.h"

class QCloseEvent;
class QEventLoop;
class QKeyEvent;
class QScreen;
class QShowEvent;

namespace vexil {

// The message numbers are the ones the dialogs' descriptions use.
enum class DialogMessage : std::uint32_t {
  Close = 16,
  ShowWindow = 24,
  InitDialog = 272,
  Command = 273,
};

struct DialogEvent {
  DialogMessage message = DialogMessage::Command;
  // Command: the control id in the low 16 bits, the notification (0, a click) above them.
  // ShowWindow: 1 as the dialog shows.
  std::uint32_t wParam = 0;

  int CommandId() const { return static_cast<int>(wParam & 0xFFFFu); }
  static DialogEvent CommandOf(int id) {
    return {DialogMessage::Command, static_cast<std::uint32_t>(id) & 0xFFFFu};
  }
};

class TemplateDialog;
using DialogProcedure = std::function<bool(TemplateDialog& dialog, const DialogEvent& event)>;

// --- dialog units ----------------------------------------------------------------------------

struct BaseUnits {
  int x = 0;  // the font's average character width: 4 horizontal dialog units
  int y = 0;  // the font's height: 8 vertical dialog units

  friend bool operator==(const BaseUnits&, const BaseUnits&) = default;
};

// units x base / divisor, rounded to the nearest pixel, halves away from zero.
int DialogUnitsToPixels(int units, int base, int divisor);
QRect MapDialogRect(const QRect& units, BaseUnits base);
// The average width of the 52 letters "A" to "Z" and "a" to "z", rounded, and the line height.
BaseUnits BaseUnitsOf(const QFont& font);
// The template's face at its point size on a screen of that logical resolution (96 without one).
QFont TemplateFont(const DialogTemplate& dialogTemplate, const QScreen* screen);

// --- the dialog ------------------------------------------------------------------------------

class TemplateDialog : public QDialog {
  Q_OBJECT

 public:
  // The dialog is modal to `owner` alone while it runs. Its font is the template's at the
  // resolution of the owner's screen.
  TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* owner, DialogProcedure procedure);
  ~TemplateDialog() override;

  // --- queries -----------------------------------------------------------------------------
  const DialogTemplate& Template() const { return template_; }
  int TemplateId() const { return template_.id; }
  BaseUnits Units() const { return units_; }
  // The control with that id, the first one for an id that several carry; nullptr for none.
  QWidget* Item(int id) const;
  // The id Enter sends when no push button has the focus: the default push button's, kOk without.
  int DefaultId() const;
  bool Running() const { return running_; }
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // A control's text, 8-bit. Reading takes at most bufferSize - 1 characters (the buffer keeps a
  // terminating zero); a character the code page cannot hold is dropped before the cut. An id
  // with no control sets nothing and reads empty.
  void SetItemText(int id, std::string_view text);
  std::string ItemText(int id, std::size_t bufferSize) const;
  // The same in a table's encoding; in UTF-8 the buffer counts characters, never cutting one.
  void SetItemText(int id, std::string_view text, TextEncoding encoding);
  std::string ItemText(int id, std::size_t bufferSize, TextEncoding encoding) const;
  // What an edit of 8-bit text keeps of what is typed; other controls and path edits stay.
  void SetItemEncoding(int id, TextEncoding encoding);

  // --- commands ----------------------------------------------------------------------------
  // Sends InitDialog, shows the dialog and runs until EndDialog (or until the application
  // quits), then hides it and gives EndDialog's result. What the procedure let through ends the
  // dialog and is thrown from here, after the dialog has gone.
  int Run();
  void EndDialog(int result);
  // Delivers a message to the procedure, then its default handling.
  void Send(const DialogEvent& event);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // accept() and reject() end the dialog like EndDialog.
  void done(int result) override;

 private:
  struct Control {
    int id;
    ControlKind kind;
    QWidget* widget;
  };

  void CreateControls();
  void PlaceOnScreen();
  void FocusFirstControl();

  const DialogTemplate& template_;
  DialogProcedure procedure_;
  BaseUnits units_;
  std::vector<Control> controls_;
  QEventLoop* loop_ = nullptr;
  bool running_ = false;
  bool ended_ = false;
  int result_ = 0;
  std::exception_ptr error_;
};

}  // namespace vexil
