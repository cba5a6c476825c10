// "&Dodaj do tablicy...": the one to four selected bytes become a new table entry.
#include <QScrollBar>

#include <stdexcept>

#include "ui/main/form1.h"
#include "ui/resdialogs/rdialog.h"
#include "widgets/string_grid.h"

namespace vexil {

void TForm1::WstawtCtrlIns1Click() {
  const GridRect selection = HEX->Selection();
  const int width = selection.right - selection.left + 1;
  if (width < 1 || width > 4) return;
  if (!forms_.ResourceDialogs || !forms_.Application) {
    throw std::logic_error("the resource dialogs must exist before the main window uses them");
  }
  // From the cursor's cell rightwards, whichever end of the selection it stands at; cells past
  // the row's end give nothing and make the key shorter.
  forms_.ResourceDialogs->ShowAddEntryDialog(*forms_.Application,
                                             RowHexText(view_.CursorCol, view_.CursorCol + width));
  // Added or not, the text column is drawn again, so that a new entry shows at once.
  ShowTextPage(Scroll->value());
}

}  // namespace vexil
