// The one single-line prompt. Its controls come with the commands that ask.
#pragma once

#include <QDialog>

namespace vexil {

class TFDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TFDialog(QWidget* parent = nullptr);
};

}  // namespace vexil
