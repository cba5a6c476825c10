// The changes made to the image, for undoing and redoing them. Every command that changes bytes
// writes through Write, once: one command is one step however many bytes it wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rom/rom_image.h"

namespace vexil {

// Old and new bytes kept at most: beyond it the oldest steps go first.
constexpr std::size_t kHistoryLimit = 64u << 20;

class EditHistory {
 public:
  explicit EditHistory(RomImage& rom, std::size_t limit = kHistoryLimit);

  // What an undo or a redo changed: the step's name and the bytes it wrote.
  struct Shown {
    std::string name;
    std::uint32_t offset = 0;
    std::size_t length = 0;
  };

  // --- queries -------------------------------------------------------------------------------
  RomImage& Image() { return rom_; }
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::size_t UndoSteps() const { return undo_.size(); }
  std::size_t RedoSteps() const { return redo_.size(); }
  // The bytes the steps keep, undo and redo together.
  std::size_t BytesKept() const { return kept_; }

  // --- commands ------------------------------------------------------------------------------
  // Writes as RomImage::WriteBytes does (the part past the image's end is dropped) and keeps the
  // bytes it overwrote as a step called `name`; the steps that could be redone are dropped. Gives
  // the number of bytes written. A write of nothing, or of the bytes already there, is no step
  // and drops nothing. A step larger than the limit
  // cannot be undone: the history is emptied then, as the older steps could no longer be undone
  // in order.
  std::size_t Write(std::string name, std::uint32_t offset, std::span<const std::uint8_t> bytes);
  // The last step's bytes back as they were before it, and the step then redoable; none when
  // there is nothing to undo.
  std::optional<Shown> Undo();
  // The last undone step written again.
  std::optional<Shown> Redo();
  // Every step forgotten: a file was opened or closed.
  void Clear();
  // Called after every change to what can be undone or redone.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

 private:
  // A range of the image and the bytes it does not hold now: the old ones while the step can be
  // undone, the new ones while it can be redone. Undoing and redoing both swap them.
  struct Step {
    std::string name;
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes;
  };

  bool Fits(const Step& step) const;
  Shown Swap(Step& step);
  // The last step of `from` swapped into the image and moved to `to`.
  template <typename From, typename To>
  std::optional<Shown> Move(From& from, To& to);
  void Changed();

  RomImage& rom_;
  std::size_t limit_;
  std::deque<Step> undo_;   // oldest first
  std::vector<Step> redo_;  // the next to redo last
  std::size_t kept_ = 0;
  std::function<void()> onChange_;
};

}  // namespace vexil
