// The strip for typing text through the table. Its controls come with text entry.
#pragma once

#include <QDialog>

namespace vexil {

class TFText : public QDialog {
  Q_OBJECT

 public:
  explicit TFText(QWidget* parent = nullptr);
};

}  // namespace vexil
