// Copy and paste inside the program: the selected hex cells are held as their texts in
// CopyBuffer and written back at the cursor. The system clipboard is not used.

#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "ui/main/form1.h"
#include "ui/main/page_layout.h"
#include "widgets/string_grid.h"

namespace vexil {

void TForm1::KopiujtCtrlC1Click() {
  std::string buffer;
  for (const CellRun& run : CopyRuns(model_.Selection(), model_.Cursor().col)) {
    if (run.line < 0 || run.line >= model_.Rows()) continue;
    for (int c = run.firstCol; c <= run.lastCol; ++c)
      buffer += HexCellText(c, run.line).toStdString();
  }
  copyBuffer_ = std::move(buffer);
  SetStatus(0, QStringLiteral("Kopia zaznaczenia"));
}

void TForm1::KopiujjakoText1Click() {}  // shown, and does nothing

void TForm1::Wklej1Click() {
  const std::uint64_t offset = CursorOffset();
  const std::vector<std::uint8_t> bytes = HexPairBytes(copyBuffer_);
  if (offset < rom_.RomSize()) history_.Write("Wklej", static_cast<std::uint32_t>(offset), bytes);
  RefillPage();
  SetStatus(0, QStringLiteral("Wklejono zaznaczenie"));
}

}  // namespace vexil
