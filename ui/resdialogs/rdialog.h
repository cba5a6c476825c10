// The dialogs built from the program's templates, and the one way they are shown and closed: the
// owner (the application's window) is disabled while a dialog runs and enabled and brought forward
// when its procedure closes it. The dialog is modal to the owner alone, so the main window goes on
// taking input. One resource dialog is up at a time: showing another while one is up brings that
// one forward instead.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "settings/settings.h"
#include "widgets/template_dialog.h"

namespace vexil {

class ApplicationWindow;
class FileDialog;
class Interaction;
struct Tab;

class RDialog {
 public:
  RDialog(Tab& tab, Interaction& interaction);
  RDialog(const RDialog&) = delete;
  RDialog& operator=(const RDialog&) = delete;

  // --- queries -----------------------------------------------------------------------------
  // The owner of the resource dialog shown last; nullptr before the first.
  ApplicationWindow* DialogOwner() const { return dialogOwner_; }
  // The key handed to the add-entry dialog last, as plain hex digits.
  const std::string& NewEntryKey() const { return newEntryKey_; }
  // The resource dialog that is up, if any.
  TemplateDialog* ShownDialog() const { return shown_; }

  // --- the frame ---------------------------------------------------------------------------
  // Remembers the owner, disables it and runs the template's dialog through the interaction seam
  // with `procedure`; returns when the dialog has ended. Should the dialog end without
  // CloseResourceDialog (a procedure that threw), the owner is enabled again all the same.
  void ShowResourceDialog(ApplicationWindow& owner, int templateId, DialogProcedure procedure);
  // Enables the owner, brings it forward and ends the dialog with result 0.
  void CloseResourceDialog(TemplateDialog& dialog);

  // --- adding a table entry ----------------------------------------------------------------
  // Dialog 101 for a key of up to 8 hex digits.
  void ShowAddEntryDialog(ApplicationWindow& owner, std::string key);
  // Shown: the key goes into control 1000. "&Dodaj" (1): the edit's text, at most 20 characters,
  // becomes a new entry of the key's length (refused with a message when that length is full);
  // then the dialog closes. "&Anuluj" (2): the dialog closes. Always false, not handled.
  bool AddEntryDialogProc(TemplateDialog& dialog, const DialogEvent& event);

  // --- the about box -----------------------------------------------------------------------
  // Dialog 105.
  void ShowAboutBox(ApplicationWindow& owner);
  // Started: the version and date lines. "OK" (1, also Enter) and the close box close it; Escape
  // does nothing. Always false.
  bool AboutBoxProc(TemplateDialog& dialog, const DialogEvent& event);

  // --- the emulator settings ---------------------------------------------------------------
  using EmulatorPathList = std::array<std::filesystem::path, kEmulatorEntries>;
  // Dialog 109 over the six emulator paths; the browse buttons use `openDialog`.
  void ShowEmulatorSettings(ApplicationWindow& owner, EmulatorPathList& paths,
                            FileDialog& openDialog);
  // Started: each edit 1000 + i shows path i. "OK" (1): each edit's text, at most 255
  // characters, becomes path i, and the dialog closes. "Anuluj" (2) and the close box close it
  // and store nothing. 1010 + i: the chosen file's path goes into edit 1000 + i, stored only by
  // "OK". Always false.
  bool EmulatorSettingsProc(TemplateDialog& dialog, const DialogEvent& event,
                            EmulatorPathList& paths, FileDialog& openDialog);

 private:
  // True when a resource dialog is up, which is then raised and activated.
  bool BringShownForward();

  Tab& tab_;
  Interaction& interaction_;
  ApplicationWindow* dialogOwner_ = nullptr;
  std::string newEntryKey_;
  TemplateDialog* shown_ = nullptr;
};

}  // namespace vexil
