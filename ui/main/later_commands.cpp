// Handlers bound now whose commands arrive with their own features; until then they do nothing.
#include "ui/main/form1.h"

namespace vexil {

// Dump to a text file and insert from one.
void TForm1::AdresStartu1Click() {}
void TForm1::AdresKoca1Click() {}
void TForm1::Zrzucaj1Click() {}
void TForm1::Wklejzpliku1Click() {}

}  // namespace vexil
