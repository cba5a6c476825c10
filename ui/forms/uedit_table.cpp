#include "ui/forms/uedit_table.h"

namespace vexil {

TfmETable::TfmETable(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmETable"));
}

}  // namespace vexil
