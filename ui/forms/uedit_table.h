// The table editor. Its grid comes with table editing.
#pragma once

#include <QDialog>

namespace vexil {

class TfmETable : public QDialog {
  Q_OBJECT

 public:
  explicit TfmETable(QWidget* parent = nullptr);
};

}  // namespace vexil
