#include "ui/forms/udialog.h"

namespace vexil {

TFDialog::TFDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FDialog"));
}

}  // namespace vexil
