#include "ui/forms/upisz.h"

namespace vexil {

TFText::TFText(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FText"));
}

}  // namespace vexil
