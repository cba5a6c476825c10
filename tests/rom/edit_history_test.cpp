#include "rom/edit_history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_files.h"

namespace vexil {
namespace {

using vexil::testing::TempFolder, vexil::testing::WriteFile;

std::vector<std::uint8_t> ImageOf(const RomImage& rom) {
  return {rom.RomData(), rom.RomData() + rom.RomSize()};
}

class EditHistoryTest : public ::testing::Test {
 protected:
  void Load(std::size_t size, std::uint8_t fill = 0) {
    const auto path = folder_.Path() / "rom.bin";
    WriteFile(path, std::string(size, static_cast<char>(fill)));
    ASSERT_TRUE(rom_.LoadRom(path));
  }

  TempFolder folder_;
  RomImage rom_;
};

// The image as the history should leave it: every state kept whole, and where in them it stands.
struct Model {
  std::vector<std::vector<std::uint8_t>> states;
  std::vector<std::size_t> sizes;  // bytes each step keeps, for the state it leads to
  std::vector<std::string> names;  // the step that leads to each state
  std::size_t at = 0;
  std::size_t oldest = 0;  // the first state still reachable by undoing
};

// Random writes (some running past the end, some of nothing), undos and redos, against the model;
// with a small limit so that old steps are dropped on the way.
TEST_F(EditHistoryTest, RandomEditsUndosAndRedosLeaveTheImageAsTheModelSays) {
  for (const std::size_t limit : {std::size_t{40}, std::size_t{300}, kHistoryLimit}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      std::mt19937 random(seed);
      const std::size_t size = 1 + random() % 200;
      Load(size, 0xEE);
      EditHistory history(rom_, limit);
      int changes = 0;
      history.SetOnChange([&] { ++changes; });
      Model model{{ImageOf(rom_)}, {0}, {""}, 0, 0};
      for (int op = 0; op < 400; ++op) {
        const std::string where = "limit " + std::to_string(limit) + " seed " +
                                  std::to_string(seed) + " op " + std::to_string(op);
        const unsigned kind = random() % 10;
        if (kind < 5) {
          const std::uint32_t offset = random() % (size + 4);
          std::vector<std::uint8_t> bytes(random() % 60);
          for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
          // Now and then the bytes already there, which make no step.
          if (random() % 8 == 0 && offset < size) {
            bytes.assign(model.states[model.at].begin() + offset,
                         model.states[model.at].begin() +
                             std::min<std::size_t>(offset + bytes.size(), size));
          }
          const std::size_t n =
              offset >= size ? 0 : std::min<std::size_t>(bytes.size(), size - offset);
          std::vector<std::uint8_t> next = model.states[model.at];
          std::copy_n(bytes.begin(), n, next.begin() + offset);
          const int before = changes;
          ASSERT_EQ(history.Write("step " + std::to_string(op), offset, bytes), n) << where;
          if (next == model.states[model.at]) {
            EXPECT_EQ(changes, before) << where;
            ASSERT_EQ(ImageOf(rom_), next) << where;
            continue;
          }
          EXPECT_EQ(changes, before + 1) << where;
          model.states.resize(model.at + 1);
          model.sizes.resize(model.at + 1);
          model.names.resize(model.at + 1);
          model.states.push_back(next);
          model.sizes.push_back(n);
          model.names.push_back("step " + std::to_string(op));
          ++model.at;
          // The oldest steps go while the kept bytes pass the limit.
          std::size_t kept = 0;
          for (std::size_t s = model.at; s > model.oldest; --s) {
            if (kept + model.sizes[s] > limit) {
              model.oldest = s;
              break;
            }
            kept += model.sizes[s];
          }
          if (n > limit) model.oldest = model.at;
        } else if (kind < 8) {
          const auto shown = history.Undo();
          ASSERT_EQ(shown.has_value(), model.at > model.oldest) << where;
          if (shown) {
            EXPECT_EQ(shown->name, model.names[model.at]) << where;
            --model.at;
            EXPECT_EQ(shown->length, model.sizes[model.at + 1]) << where;
          }
        } else {
          const auto shown = history.Redo();
          ASSERT_EQ(shown.has_value(), model.at + 1 < model.states.size()) << where;
          if (shown) {
            ++model.at;
            EXPECT_EQ(shown->length, model.sizes[model.at]) << where;
            EXPECT_EQ(shown->name, model.names[model.at]) << where;
          }
        }
        ASSERT_EQ(ImageOf(rom_), model.states[model.at]) << where;
        ASSERT_EQ(history.CanUndo(), model.at > model.oldest) << where;
        ASSERT_EQ(history.CanRedo(), model.at + 1 < model.states.size()) << where;
        ASSERT_LE(history.BytesKept(), limit) << where;
      }
      rom_.FreeRom();
    }
  }
}

// An undo shows where the step wrote and what it is called; a redo the same; a new step drops
// what could be redone.
TEST_F(EditHistoryTest, UndoAndRedoSayWhatTheyChanged) {
  Load(32);
  EditHistory history(rom_);
  const std::vector<std::uint8_t> text = {'A', 'B', 'C'};
  const std::vector<std::uint8_t> hex = {1, 2, 3, 4, 5};
  ASSERT_EQ(history.Write("Wklej", 30, text), 2u);  // runs past the end: two bytes written
  ASSERT_EQ(history.Write("Edytuj wartości", 4, hex), 5u);
  auto shown = history.Undo();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->name, "Edytuj wartości");
  EXPECT_EQ(shown->offset, 4u);
  EXPECT_EQ(shown->length, 5u);
  EXPECT_EQ(rom_.RomData()[4], 0);
  shown = history.Undo();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->name, "Wklej");
  EXPECT_EQ(shown->offset, 30u);
  EXPECT_EQ(shown->length, 2u);
  EXPECT_FALSE(history.Undo());
  shown = history.Redo();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->name, "Wklej");
  EXPECT_EQ(rom_.RomData()[31], 'B');
  EXPECT_TRUE(history.CanRedo());
  // The bytes already there written again: no step, and the redo stays.
  ASSERT_EQ(history.Write("Wklej", 31, std::vector<std::uint8_t>{'B'}), 1u);
  EXPECT_EQ(history.UndoSteps(), 1u);
  EXPECT_TRUE(history.CanRedo());
  history.Write("Wstaw z pliku", 0, text);
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.UndoSteps(), 2u);
  history.Clear();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.BytesKept(), 0u);
}

// The largest image, overwritten whole again and again: the history stays within its bound and
// the last write can still be undone.
TEST_F(EditHistoryTest, WholeImageWritesRepeatedStayWithinTheBound) {
  Load(kMaxRomSize, 0x11);
  EditHistory history(rom_);
  for (int round = 1; round <= 3; ++round) {
    const std::vector<std::uint8_t> bytes(kMaxRomSize, static_cast<std::uint8_t>(round));
    ASSERT_EQ(history.Write("Wstaw z pliku", 0, bytes), kMaxRomSize);
    EXPECT_LE(history.BytesKept(), kHistoryLimit);
    EXPECT_EQ(history.UndoSteps(), 1u);
  }
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(rom_.RomData()[0], 2);
  EXPECT_EQ(rom_.RomData()[kMaxRomSize - 1], 2);
  EXPECT_FALSE(history.CanUndo());
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(rom_.RomData()[kMaxRomSize / 2], 3);
}

// A step larger than the bound cannot be kept, nor can the steps before it be undone past it.
TEST_F(EditHistoryTest, AStepLargerThanTheBoundEmptiesTheHistory) {
  Load(100);
  EditHistory history(rom_, 10);
  history.Write("a", 0, std::vector<std::uint8_t>(4, 1));
  history.Write("b", 10, std::vector<std::uint8_t>(11, 2));
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(history.BytesKept(), 0u);
  EXPECT_EQ(rom_.RomData()[20], 2);
}

// Freed or replaced by a smaller one without Clear, the image is never written out of bounds.
TEST_F(EditHistoryTest, AnImageReplacedUnderTheHistoryIsNotWrittenPastItsEnd) {
  Load(100);
  EditHistory history(rom_);
  history.Write("a", 90, std::vector<std::uint8_t>(10, 1));
  rom_.FreeRom();
  Load(50);
  EXPECT_FALSE(history.Undo());
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(ImageOf(rom_), std::vector<std::uint8_t>(50, 0));
}

}  // namespace
}  // namespace vexil
