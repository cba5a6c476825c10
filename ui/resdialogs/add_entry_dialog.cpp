// Dialog 101, "Dodaj znak lub DTE": the selected bytes' digits and the text they stand for.
#include <utility>

#include "resources/dialog_templates.h"
#include "table/add_entry.h"
#include "table/tab.h"
#include "ui/resdialogs/rdialog.h"
#include "widgets/interaction.h"

namespace vexil {
namespace {

// The edit is read through a buffer of 21 characters, its terminating zero included.
constexpr std::size_t kTextBuffer = kEntryTextMax + 1;

}  // namespace

void RDialog::ShowAddEntryDialog(ApplicationWindow& owner, std::string key) {
  if (BringShownForward()) return;  // the key of the dialog that is up stays
  newEntryKey_ = std::move(key);
  ShowResourceDialog(owner, res::kAddEntryDialog,
                     [this](TemplateDialog& dialog, const DialogEvent& event) {
                       return AddEntryDialogProc(dialog, event);
                     });
}

bool RDialog::AddEntryDialogProc(TemplateDialog& dialog, const DialogEvent& event) {
  switch (event.message) {
    case DialogMessage::ShowWindow:
      dialog.SetItemText(res::kAddEntryKey, newEntryKey_);
      // Any character may be typed: one that Windows-1250 lacks makes the table UTF-8.
      dialog.SetItemEncoding(res::kAddEntryText, TextEncoding::Utf8);
      break;
    case DialogMessage::Command:
      if (event.CommandId() == res::kOk) {
        const std::string text =
            dialog.ItemText(res::kAddEntryText, kTextBuffer, TextEncoding::Utf8);
        AddTableEntry(tab_, newEntryKey_, TextForTable(tab_, text));
        CloseResourceDialog(dialog);
      } else if (event.CommandId() == res::kCancel) {
        CloseResourceDialog(dialog);
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace vexil
