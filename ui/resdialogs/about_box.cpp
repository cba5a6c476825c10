// Dialog 105, "O Vexil": the program's icon, its name, version and date.
#include "resources/dialog_templates.h"
#include "ui/resdialogs/rdialog.h"

namespace vexil {

void RDialog::ShowAboutBox(ApplicationWindow& owner) {
  ShowResourceDialog(owner, res::kAboutBox,
                     [this](TemplateDialog& dialog, const DialogEvent& event) {
                       return AboutBoxProc(dialog, event);
                     });
}

bool RDialog::AboutBoxProc(TemplateDialog& dialog, const DialogEvent& event) {
  switch (event.message) {
    case DialogMessage::InitDialog:
      dialog.SetItemText(res::kAboutVersion, "Wersja 1.0.0");
      dialog.SetItemText(res::kAboutDate, "6.XI.2004 rok");
      break;
    case DialogMessage::Command:
      // Escape sends kCancel, which the box does not take.
      if (event.CommandId() == res::kOk) CloseResourceDialog(dialog);
      break;
    case DialogMessage::Close:
      CloseResourceDialog(dialog);
      break;
    default:
      break;
  }
  return false;
}

}  // namespace vexil
