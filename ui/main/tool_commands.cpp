// The "Run" menu (starting and ending the emulator, its settings), the about box and the
// line-length option.
#include <QStringList>

#include <stdexcept>

#include "settings/emulators.h"
#include "settings/settings.h"
#include "ui/forms/uopcje.h"
#include "ui/main/form1.h"
#include "ui/resdialogs/rdialog.h"

namespace vexil {
namespace {

void RequireResourceDialogs(const Forms& forms) {
  if (!forms.ResourceDialogs || !forms.Application) {
    throw std::logic_error("the resource dialogs must exist before the main window uses them");
  }
}

}  // namespace

void TForm1::EmulateRom1Click() {
  if (!launcher_) throw std::logic_error("the main window starts emulators through a launcher");
  // The file on disk, not the image in memory: unsaved changes do not reach the emulator. After
  // "Zam&knij" the name is still the last file's.
  const std::filesystem::path& emulator = settings_.EmulatorPaths[static_cast<std::size_t>(
      EmulatorEntryFor(NativePath(romFileName_).string()))];
  if (emulator.empty()) return;
  // The ROM's path is the one argument, whole; with no file ever opened there is none.
  QStringList arguments;
  if (!romFileName_.isEmpty()) arguments.push_back(romFileName_);
  // A start that fails says nothing and leaves no process named.
  emulatorProcess_ = launcher_->Start(FromNativePath(emulator), arguments);
}

void TForm1::EmulateReset1Click() {
  // Only the emulator started last; nothing when it has ended or none was started.
  if (launcher_) launcher_->Terminate(emulatorProcess_);
}

void TForm1::Options1Click() {
  RequireResourceDialogs(forms_);
  forms_.ResourceDialogs->ShowEmulatorSettings(*forms_.Application, settings_.EmulatorPaths,
                                               openD_);
}

void TForm1::O1Click() {
  RequireResourceDialogs(forms_);
  forms_.ResourceDialogs->ShowAboutBox(*forms_.Application);
}

void TForm1::PreferencjetAltEnter1Click() {
  // Not modal: the main window stays usable while the form is up.
  forms_.Form2->show();
  forms_.Form2->raise();
  forms_.Form2->activateWindow();
}

}  // namespace vexil
