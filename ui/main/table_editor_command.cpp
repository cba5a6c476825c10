// "Edytuj tablice...": the table editor, with what its "&OK" needs of the window.
#include "ui/forms/uedit_table.h"
#include "ui/main/form1.h"

namespace vexil {

void TForm1::EditTable1Click() {
  TfmETable* editor = forms_.fmETable;
  if (editor == nullptr) return;
  editor->SetHost({[this] { return tableLoaded_; }, [this] { RefillPage(); }});
  interaction_.RunModal(*editor);
}

}  // namespace vexil
