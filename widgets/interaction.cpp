#include "widgets/interaction.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStringDecoder>

#include <cstring>
#include <utility>

#include "widgets/cp1250.h"
#include "widgets/template_dialog.h"

namespace vexil {

// --- file dialogs ----------------------------------------------------------------------------

std::vector<FileFilter> ParseFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  std::vector<FileFilter> entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter entry;
    entry.caption = parts[i];
    for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      if (!trimmed.isEmpty()) entry.patterns.push_back(trimmed);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

QStringList QtNameFilters(const QString& filter) {
  QStringList names;
  for (const FileFilter& entry : ParseFileFilter(filter)) {
    QStringList patterns;
    for (const QString& pattern : entry.patterns) {
      patterns.push_back(pattern == u"*.*" ? QStringLiteral("*") : pattern);
    }
    if (patterns.isEmpty()) patterns.push_back(QStringLiteral("*"));
    names.push_back(entry.caption + QStringLiteral(" (") + patterns.join(u' ') + u')');
  }
  return names;
}

FileDialog::FileDialog(FileDialogKind kind, QString filter)
    : kind_(kind), filter_(std::move(filter)) {}

bool FileDialog::Execute(Interaction& interaction) {
  FileDialogRequest request;
  request.kind = kind_;
  request.title = title_;
  request.filter = filter_;
  request.filterIndex = filterIndex_;
  request.fileName = fileName_;
  request.directory = directory_;
  const std::optional<FileDialogAnswer> answer = interaction.RunFileDialog(request);
  if (!answer) return false;
  fileName_ = answer->path;
  filterIndex_ = answer->filterIndex;
  return true;
}

// --- the seam --------------------------------------------------------------------------------

Interaction::~Interaction() = default;

int Interaction::RunTemplateDialog(TemplateDialog& dialog) {
  return dialog.Run();
}

void Interaction::ShowMessage(const QString& text) {
  MessageRequest request;
  request.text = text;
  request.caption = QGuiApplication::applicationDisplayName();
  ShowMessageBox(request);
}

QtInteraction::QtInteraction(QWidget* parent) : parent_(parent) {}

namespace {

// Runs a modal dialog and gives the input back to the window below it. Without a window manager
// nobody else would, and the window's keys would go on arriving without its focus.
int ExecAndReturnFocus(QDialog& dialog) {
  const QPointer<QWidget> below = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  // A command may have disabled the window below, which Qt would pass on to the dialog; a window
  // can be enabled on its own.
  dialog.setEnabled(true);
  const int result = dialog.exec();
  // A popup of the dialog outlives its hiding (the file name completer's list stays open until
  // the dialog is destroyed) and keeps the keyboard: keys typed once the window below is back
  // would go to it and be lost.
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (!popup->close() || QApplication::activePopupWidget() == popup) break;
  }
  if (below && below->isVisible()) below->activateWindow();
  return result;
}

}  // namespace

QWidget* QtInteraction::Parent() const {
  return parent_ ? parent_.data() : QApplication::activeWindow();
}

std::optional<FileDialogAnswer> QtInteraction::RunFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(Parent(), request.title, request.directory);
  const bool open = request.kind == FileDialogKind::Open;
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The program never asked before replacing a file it saves to.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Qt's own dialog, the same on every desktop, without its places bar.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (auto* places = dialog.findChild<QWidget*>(QStringLiteral("sidebar"))) places->hide();
  const QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index =
        request.filterIndex >= 0 && request.filterIndex < filters.size() ? request.filterIndex : 0;
    dialog.selectNameFilter(filters[index]);
  }
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (ExecAndReturnFocus(dialog) != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  FileDialogAnswer answer;
  answer.path = files.front();
  answer.filterIndex =
      std::max<int>(0, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
  return answer;
}

QMessageBox::StandardButton QtInteraction::ShowMessageBox(const MessageRequest& request) {
  QString text = request.text;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(request.icon, request.caption, text, request.buttons, Parent());
  box.setTextFormat(Qt::PlainText);
  return static_cast<QMessageBox::StandardButton>(ExecAndReturnFocus(box));
}

void QtInteraction::ShowErrorBox(const QString& message) {
  MessageRequest request;
  request.text = message;
  request.caption = QGuiApplication::applicationDisplayName();
  request.icon = QMessageBox::Critical;
  ShowMessageBox(request);
}

int QtInteraction::RunModal(QDialog& form) {
  return ExecAndReturnFocus(form);
}

// --- the standard error box ------------------------------------------------------------------

QString ErrorBoxText(const std::exception& error) {
  const char* what = error.what();
  const QByteArrayView bytes(what, static_cast<qsizetype>(std::strlen(what)));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = FromCp1250(std::string_view(what, std::strlen(what)));
  if (!text.isEmpty() && text.back() > u'.') text += u'.';
  return text;
}

bool RunGuarded(Interaction& interaction, const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    interaction.ShowErrorBox(ErrorBoxText(error));
  } catch (...) {
    interaction.ShowErrorBox(QStringLiteral("Nieznany błąd."));
  }
  return false;
}

}  // namespace vexil
