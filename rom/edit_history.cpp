/*
 * Undo and redo work by trading bytes with the image: a step holds whatever its range lacks at the
 * moment, so one swap serves both directions. Write records steps and drops the oldest to stay
 * within the limit, while Move carries a step between the two stacks. The total in kept_ covers
 * both stacks.
 */
#include "rom/edit_history.h"

#include <algorithm>
#include <utility>

namespace vexil {

EditHistory::EditHistory(RomImage& rom, std::size_t limit) : rom_(rom), limit_(limit) {}

std::size_t EditHistory::Write(std::string name, std::uint32_t offset,
                               std::span<const std::uint8_t> bytes) {
  if (offset >= rom_.RomSize() || bytes.empty()) return 0;
  // The check above keeps this subtraction from wrapping: 5 bytes at offset 98 of a 100-byte image
  // give n = 2.
  const std::size_t n = std::min<std::size_t>(bytes.size(), rom_.RomSize() - offset);
  // Bytes written over themselves change nothing: no step, and what could be redone stays.
  if (std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
                 rom_.RomData() + offset)) {
    return n;
  }
  // The old bytes must be copied before WriteBytes overwrites them.
  Step step{std::move(name), offset,
            std::vector<std::uint8_t>(rom_.RomData() + offset, rom_.RomData() + offset + n)};
  rom_.WriteBytes(offset, bytes.data(), n);
  for (const Step& dropped : redo_) kept_ -= dropped.bytes.size();
  redo_.clear();
  if (n > limit_) {
    undo_.clear();
    kept_ = 0;
  } else {
    // With limit 10, two steps of 4 and n = 5, 13 is too many; dropping one leaves 9.
    while (!undo_.empty() && kept_ + n > limit_) {
      kept_ -= undo_.front().bytes.size();
      undo_.pop_front();
    }
    kept_ += n;
    undo_.push_back(std::move(step));
  }
  Changed();
  return n;
}

bool EditHistory::Fits(const Step& step) const {
  // The offset is tested first, since the unsigned subtraction would otherwise wrap.
  return step.offset <= rom_.RomSize() && step.bytes.size() <= rom_.RomSize() - step.offset;
}

EditHistory::Shown EditHistory::Swap(Step& step) {
  std::swap_ranges(step.bytes.begin(), step.bytes.end(), rom_.RomData() + step.offset);
  return {step.name, step.offset, step.bytes.size()};
}

template <typename From, typename To>
std::optional<EditHistory::Shown> EditHistory::Move(From& from, To& to) {
  if (from.empty()) return std::nullopt;
  // An image changed under the history without Clear: nothing in it can be trusted.
  if (!Fits(from.back())) {
    Clear();
    return std::nullopt;
  }
  Step step = std::move(from.back());
  from.pop_back();
  Shown shown = Swap(step);
  // The step keeps its size, so kept_ stays right.
  to.push_back(std::move(step));
  Changed();
  return shown;
}

std::optional<EditHistory::Shown> EditHistory::Undo() {
  return Move(undo_, redo_);
}

std::optional<EditHistory::Shown> EditHistory::Redo() {
  return Move(redo_, undo_);
}

void EditHistory::Clear() {
  const bool had = !undo_.empty() || !redo_.empty();
  undo_.clear();
  redo_.clear();
  kept_ = 0;
  if (had) Changed();
}

void EditHistory::Changed() {
  if (onChange_) onChange_();
}

}  // namespace vexil
