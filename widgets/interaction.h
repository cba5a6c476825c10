// The one seam for everything modal: file dialogs, message boxes, the standard error box and
// modal forms. The program talks only to Interaction; QtInteraction shows the real dialogs, and
// tests install a scripted one that answers in order.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace vexil {

class TemplateDialog;

// --- file dialogs --------------------------------------------------------------------------

// One entry of a filter in the program's form "caption|patterns|caption|patterns", the patterns
// separated by ";": "Wszystkie pliki|*|Plik tablicy znaków|*.tbl;". Empty patterns are dropped
// (an entry left with none shows every file); a last caption with no "|" after it is ignored.
struct FileFilter {
  QString caption;
  QStringList patterns;

  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};
std::vector<FileFilter> ParseFileFilter(const QString& filter);

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  QString title;        // empty: the platform's own
  QString filter;       // the program's form, see ParseFileFilter
  int filterIndex = 0;  // 0 is the first entry; out of range means the first
  QString fileName;     // preselected name or path, may be empty
  QString directory;    // where the dialog opens, may be empty
};

struct FileDialogAnswer {
  QString path;
  int filterIndex = 0;  // the entry the user left chosen
};

// A file dialog that keeps what it was last left with, the way a form's dialog component does:
// the chosen filter entry and file name survive from one Execute to the next.
class FileDialog {
 public:
  explicit FileDialog(FileDialogKind kind, QString filter = {});

  FileDialogKind Kind() const { return kind_; }
  const QString& Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& fileName) { fileName_ = fileName; }
  const QString& Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  const QString& Directory() const { return directory_; }
  void SetDirectory(const QString& directory) { directory_ = directory; }

  // Shows the dialog through the seam. On acceptance FileName() holds the chosen path and
  // FilterIndex() the chosen entry; when cancelled nothing changes.
  bool Execute(class Interaction& interaction);

 private:
  FileDialogKind kind_;
  QString filter_;
  int filterIndex_ = 0;
  QString fileName_;
  QString title_;
  QString directory_;
};

// --- message boxes -------------------------------------------------------------------------

struct MessageRequest {
  QString text;  // may hold "\r\n" line breaks, as the program writes them
  QString caption;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// --- the seam ------------------------------------------------------------------------------

class Interaction {
 public:
  virtual ~Interaction();

  // Nothing when the user cancelled.
  virtual std::optional<FileDialogAnswer> RunFileDialog(const FileDialogRequest& request) = 0;
  // The button that closed the box; closing it otherwise gives its escape button (Ok for a box
  // with Ok alone).
  virtual QMessageBox::StandardButton ShowMessageBox(const MessageRequest& request) = 0;
  // The standard error box: the message of something a handler let through.
  virtual void ShowErrorBox(const QString& message) = 0;
  // Runs a modal form and gives its result code (QDialog::exec's).
  virtual int RunModal(QDialog& form) = 0;
  // Runs a dialog built from a template until it ends and gives its result; by default the real
  // run, modal to the dialog's owner alone.
  virtual int RunTemplateDialog(TemplateDialog& dialog);

  // The plain message box: the application's name as caption, one OK button.
  void ShowMessage(const QString& text);
};

// The real dialogs. They are parented to Parent(), or to the active window when none is set.
class QtInteraction : public Interaction {
 public:
  explicit QtInteraction(QWidget* parent = nullptr);

  QWidget* Parent() const;
  void SetParent(QWidget* parent) { parent_ = parent; }

  std::optional<FileDialogAnswer> RunFileDialog(const FileDialogRequest& request) override;
  QMessageBox::StandardButton ShowMessageBox(const MessageRequest& request) override;
  void ShowErrorBox(const QString& message) override;
  int RunModal(QDialog& form) override;

 private:
  QPointer<QWidget> parent_;
};

// Qt's name filters for a filter in the program's form ("*.*" means every file, as on Windows).
QStringList QtNameFilters(const QString& filter);

// --- the standard error box ----------------------------------------------------------------

// The text the error box shows for an exception: its message, read as UTF-8 when it is valid
// UTF-8 and as Windows-1250 otherwise (our messages carry the user's 8-bit texts), with a final
// period added when the message ends in a character above ".", as the platform's box does.
QString ErrorBoxText(const std::exception& error);

// Runs a handler; what it lets through is shown in the error box and the program goes on, so that
// no exception crosses Qt's event loop. True when the handler ended normally.
bool RunGuarded(Interaction& interaction, const std::function<void()>& handler);

}  // namespace vexil
