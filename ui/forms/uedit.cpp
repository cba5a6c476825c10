#include "ui/forms/uedit.h"

namespace vexil {

TDEdit::TDEdit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DEdit"));
}

}  // namespace vexil
