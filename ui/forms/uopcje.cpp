#include "ui/forms/uopcje.h"

namespace vexil {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form2"));
}

}  // namespace vexil
