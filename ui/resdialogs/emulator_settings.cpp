// Dialog 109, "Ustawienia emulatorów": the program of each of the six emulator groups.
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "resources/dialog_templates.h"
#include "ui/resdialogs/rdialog.h"
#include "widgets/interaction.h"

namespace vexil {
namespace {

// Paths are native file names, not 8-bit texts: they go into the edits as they are.
QLineEdit* PathEdit(TemplateDialog& dialog, int entry) {
  // Relies on the six edits having consecutive ids in entry order. The cast gives null when the
  // item is no line edit, so callers test the result.
  return qobject_cast<QLineEdit*>(dialog.Item(res::kEmulatorPathEdit + entry));
}

}  // namespace

void RDialog::ShowEmulatorSettings(ApplicationWindow& owner, EmulatorPathList& paths,
                                   FileDialog& openDialog) {
  // The list and the file dialog are captured by reference, so both must outlive the dialog's
  // events.
  ShowResourceDialog(owner, res::kEmulatorSettings,
                     [this, &paths, &openDialog](TemplateDialog& dialog, const DialogEvent& event) {
                       return EmulatorSettingsProc(dialog, event, paths, openDialog);
                     });
}

bool RDialog::EmulatorSettingsProc(TemplateDialog& dialog, const DialogEvent& event,
                                   EmulatorPathList& paths, FileDialog& openDialog) {
  switch (event.message) {
    case DialogMessage::InitDialog:
      for (int i = 0; i < kEmulatorEntries; ++i) {
        if (QLineEdit* edit = PathEdit(dialog, i)) {
          edit->setText(QFile::decodeName(
              QByteArray::fromStdString(paths[static_cast<std::size_t>(i)].string())));
        }
      }
      break;
    case DialogMessage::Command: {
      const int id = event.CommandId();
      if (id == res::kOk) {
        for (int i = 0; i < kEmulatorEntries; ++i) {
          // The edit holds at most the 255 characters a path may have, so it is taken whole.
          const QLineEdit* edit = PathEdit(dialog, i);
          const QString text = edit ? edit->text() : QString();
          paths[static_cast<std::size_t>(i)] = QFile::encodeName(text).toStdString();
        }
        CloseResourceDialog(dialog);
      } else if (id == res::kCancel) {
        CloseResourceDialog(dialog);
      } else if (id >= res::kEmulatorBrowseButton &&
                 id < res::kEmulatorBrowseButton + kEmulatorEntries) {
        if (openDialog.Execute(interaction_)) {
          if (QLineEdit* edit = PathEdit(dialog, id - res::kEmulatorBrowseButton)) {
            edit->setText(QFileInfo(openDialog.FileName()).absoluteFilePath());
          }
        }
      }
      break;
    }
    case DialogMessage::Close:
      CloseResourceDialog(dialog);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace vexil
