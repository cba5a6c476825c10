// The table editor: the table's name, and one group of the table at a time in a key/value list,
// chosen by five buttons: the 1- to 4-byte entries ("DTE1" to "DTE4", keys as plain digits) or
// the two codes ("INNE"). "&Zastosuj" writes the name and the group on view back into the table
// (a view emptied of its rows empties the group) and, with a table file in use, redraws the main
// window's page; "&OK" closes, redrawing the page too when something was applied; "&Anuluj" and
// the close box just close.
//
// Every opening starts in the "DTE1" view with nothing applied. Rows typed in a view are lost
// when another view is chosen before "&Zastosuj". A view takes any number of rows; one with a key
// shorter than its bytes is refused with a message naming its first such row: the name is stored
// first and stays stored, the rows are not. Texts are shown and stored in the table's encoding;
// any character may be typed, and one that Windows-1250 lacks makes a Windows-1250 table UTF-8.
// Escape only ends a cell's edit; Enter outside an edit is "&OK", the default button.
#pragma once

#include <QDialog>

#include <functional>
#include <utility>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace vexil {

class Interaction;
class ValueListEditor;
struct Tab;

class TfmETable : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;  // "&Anuluj" and every other way of closing

  // What "&Zastosuj" and "&OK" ask of the main window, without knowing the window.
  struct Host {
    std::function<bool()> TableLoaded;
    // Makes the next hex-page refill redraw the page and redraws the text column from the
    // scroll position.
    std::function<void()> RedrawTextColumn;
  };

  TfmETable(Tab& tab, Interaction& interaction, QWidget* parent = nullptr);

  // --- controls ------------------------------------------------------------------------------
  QLabel* lab1 = nullptr;
  QLineEdit* Name = nullptr;
  QPushButton* Button4 = nullptr;     // "DTE1"
  QPushButton* Button5 = nullptr;     // "DTE2"
  QPushButton* Button6 = nullptr;     // "DTE3"
  QPushButton* Button7 = nullptr;     // "DTE4"
  QPushButton* Button8 = nullptr;     // "INNE"
  ValueListEditor* ETable = nullptr;  // Tag: the view on show, 1 to 5
  QPushButton* Button1 = nullptr;     // "&OK", the default button, result 1
  QPushButton* Button3 = nullptr;     // "&Zastosuj"
  QPushButton* Button2 = nullptr;     // "&Anuluj", result 2

  // --- commands ------------------------------------------------------------------------------
  void SetHost(Host host) { host_ = std::move(host); }

  // --- events --------------------------------------------------------------------------------
  // The "DTE1" view, the table's name in Name, nothing applied yet.
  void FormShow();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  // "&Zastosuj": the name, then the rows of the view on show, an edit in progress included and an
  // empty row just added from the keyboard left out; then the redraw, when asked for.
  void Button3Click();
  // "&OK": the redraw, when asked for; the form then closes with 1.
  void Button1Click();

  // --- queries -------------------------------------------------------------------------------
  // True once "&Zastosuj" has stored a view since the editor was last shown.
  bool EditApplied() const { return editApplied_; }

 protected:
  void showEvent(QShowEvent* event) override;
  // Escape does nothing (there is no cancel button); Alt+F4 closes with 2 even where no window
  // manager would.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void reject() override;  // the close box gives 2, as "&Anuluj"
  void ShowView(int view);
  // The host's redraw, when a table file is in use.
  void RedrawMainWindow();
  // Runs a handler under the standard error box: nothing may cross the event loop.
  void Guarded(const std::function<void()>& handler);

  Tab& tab_;
  Interaction& interaction_;
  Host host_;
  bool editApplied_ = false;
};

}  // namespace vexil
