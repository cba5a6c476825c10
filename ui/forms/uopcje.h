// The options form, "Opcje..": the line length that text entry counts against. It is shown
// without being modal, so the main window stays usable; every showing refills its edit from the
// settings, and "&Zastosuj" (also Enter) stores a number from 0 to 255 or refuses anything else
// with a message, closing the form either way. The close box closes it and stores nothing;
// Escape does nothing.
#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace vexil {

class Interaction;
struct Settings;

inline constexpr char kLineLengthRefusal[] = "To nie jest liczba,lub jest większ od 255";

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  TForm2(Settings& settings, Interaction& interaction, QWidget* parent = nullptr);

  // --- controls ------------------------------------------------------------------------------
  QLabel* Label1 = nullptr;
  QLineEdit* dlug = nullptr;
  QPushButton* Button1 = nullptr;

  // --- events --------------------------------------------------------------------------------
  // dlug := LineLength in decimal.
  void FormShow();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  Settings& settings_;
  Interaction& interaction_;
};

}  // namespace vexil
