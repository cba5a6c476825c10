// The dialog that edits 16 bytes in hex. Its controls come with hex editing.
#pragma once

#include <QDialog>

namespace vexil {

class TDEdit : public QDialog {
  Q_OBJECT

 public:
  explicit TDEdit(QWidget* parent = nullptr);
};

}  // namespace vexil
