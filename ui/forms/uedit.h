// The dialog that edits the 16 bytes from an offset on, each through a drop-down list of the 256
// byte values, with the old values shown in labels beside the lists.
//
// Positions at or past the image's end have disabled, empty lists and are never read or written.
// A list's value is the item whose text equals the list's text regardless of case ("7a" is 7A); a
// text that is no item writes FF.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace vexil {

class Interaction;
class EditHistory;
class RomImage;

inline constexpr int kEditBytes = 16;

class TDEdit : public QDialog {
  Q_OBJECT

 public:
  // The bytes are read from the history's image and written through it.
  TDEdit(EditHistory& history, Interaction& interaction, QWidget* parent = nullptr);

  // --- controls ------------------------------------------------------------------------------
  QGroupBox* EHEX = nullptr;
  std::array<QLabel*, kEditBytes> Labels{};  // Label1 to Label16
  std::array<QComboBox*, kEditBytes> H{};    // H0 to H15
  QPushButton* B1 = nullptr;                 // "&Zastosuj", result 1
  QPushButton* B2 = nullptr;                 // "&Anuluj", result 2

  // --- commands ------------------------------------------------------------------------------
  // Shows the block from `offset` on, modally through the interaction seam; gives the result.
  int ShowHexEdit(std::uint32_t offset);
  // Writes the lists' values back into the image from the edit offset on.
  void B1Click();

  // --- queries -------------------------------------------------------------------------------
  std::uint32_t EditOffset() const { return editOffset_; }

 protected:
  // Escape closes as "&Anuluj" does. Enter clicks the focused button and does nothing in a list:
  // there is no default button to apply a half-typed block.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;  // hands keys to the form first
  void reject() override;  // the close box and Escape close with result 2, as "&Anuluj"

  // True when the key was the form's own (Escape), which no control then sees.
  bool FormKey(QKeyEvent& event);
  // Whether position k of the block lies in the image; 64-bit, so offsets near 4 GiB do not wrap.
  bool InImage(int k) const;
  // Makes list k's current item the one its text names, or none, keeping the text as typed.
  void FollowText(int k);

  EditHistory& history_;
  RomImage& rom_;
  Interaction& interaction_;
  std::uint32_t editOffset_ = 0;
};

}  // namespace vexil
