// The frame shared by the dialogs built from templates.
#include "ui/resdialogs/rdialog.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "resources/dialog_templates.h"
#include "widgets/application_window.h"
#include "widgets/interaction.h"

namespace vexil {
namespace {

// However the dialog ends, the owner takes input again and the frame knows no dialog is up.
class ShownGuard {
 public:
  ShownGuard(TemplateDialog*& shown, TemplateDialog& dialog, ApplicationWindow& owner)
      : shown_(shown), owner_(owner) {
    shown_ = &dialog;
  }
  ~ShownGuard() {
    shown_ = nullptr;
    if (!owner_.isEnabled()) owner_.setEnabled(true);
  }
  ShownGuard(const ShownGuard&) = delete;
  ShownGuard& operator=(const ShownGuard&) = delete;

 private:
  TemplateDialog*& shown_;
  ApplicationWindow& owner_;
};

}  // namespace

RDialog::RDialog(Tab& tab, Interaction& interaction) : tab_(tab), interaction_(interaction) {}

void RDialog::ShowResourceDialog(ApplicationWindow& owner, int templateId,
                                 DialogProcedure procedure) {
  const DialogTemplate* found = FindDialogTemplate(templateId);
  if (!found) throw std::invalid_argument("no dialog template " + std::to_string(templateId));
  if (BringShownForward()) return;
  dialogOwner_ = &owner;
  owner.setEnabled(false);
  TemplateDialog dialog(*found, &owner, std::move(procedure));
  const ShownGuard guard(shown_, dialog, owner);
  interaction_.RunTemplateDialog(dialog);
}

bool RDialog::BringShownForward() {
  // The main window still takes input while a dialog is up; a second dialog would share the
  // first one's state.
  if (!shown_) return false;
  shown_->raise();
  shown_->activateWindow();
  return true;
}

void RDialog::CloseResourceDialog(TemplateDialog& dialog) {
  if (dialogOwner_) {
    dialogOwner_->setEnabled(true);
    dialogOwner_->BringForward();
  }
  dialog.EndDialog(0);
}

}  // namespace vexil
