// Handlers bound now whose commands arrive with their own features; until then they do nothing.
#include "ui/main/form1.h"

namespace vexil {

// The line-length option.
void TForm1::PreferencjetAltEnter1Click() {}

// Emulator launch and its settings.
void TForm1::EmulateRom1Click() {}
void TForm1::EmulateReset1Click() {}
void TForm1::Options1Click() {}

// Dump to a text file and insert from one.
void TForm1::AdresStartu1Click() {}
void TForm1::AdresKoca1Click() {}
void TForm1::Zrzucaj1Click() {}
void TForm1::Wklejzpliku1Click() {}

// The about box.
void TForm1::O1Click() {}

}  // namespace vexil
