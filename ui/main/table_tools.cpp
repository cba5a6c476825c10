// "&Dodaj do tablicy...": the one to four selected bytes become a new table entry.

#include <span>
#include <stdexcept>
#include <string>

#include "rom/rom_image.h"
#include "table/add_entry.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "ui/resdialogs/rdialog.h"
#include "widgets/string_grid.h"

namespace vexil {

void TForm1::WstawtCtrlIns1Click() {
  const CellRect selection = model_.Selection();
  const int width = selection.right - selection.left + 1;
  if (width < 1 || width > 4) return;
  if (!forms_.ResourceDialogs || !forms_.Application) {
    throw std::logic_error("the resource dialogs must exist before the main window uses them");
  }
  if (!fileOpen_) return;
  // The selected bytes of the cursor's line in address order, from the selection's left edge
  // whichever end the cursor stands at. A run that JumpTo selected past the row's end goes on
  // into the next row, as the bytes do.
  const std::string key =
      SelectedKeyDigits(std::span<const std::uint8_t>(rom_.RomData(), rom_.RomSize()),
                        PageLayout::Offset(model_.TopRow(), model_.Cursor().line, selection.left),
                        static_cast<std::size_t>(width));
  // Cells past the image's end hold no bytes: there is nothing to name.
  if (key.empty()) return;
  forms_.ResourceDialogs->ShowAddEntryDialog(*forms_.Application, key);
  // Added or not, the text column is drawn again, so that a new entry shows at once.
  RefillPage();
}

}  // namespace vexil
