// The line-length option. Its controls come with the option.
#pragma once

#include <QDialog>

namespace vexil {

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);
};

}  // namespace vexil
