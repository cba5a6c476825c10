// Golden folders: tests/data/<case>/ holds rom.bin, table.tbl and the dump expected.txt of the
// range its header names. Each dump must come out byte for byte, and inserting it into an image
// whose first block was overwritten must give the first block's bytes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "rom/edit_history.h"
#include "rom/rom_image.h"
#include "table/codec.h"
#include "table/tab.h"
#include "table/table_file.h"
#include "tests/tools/tool_support.h"
#include "tools/dump.h"
#include "tools/insert.h"

namespace vexil::testing {
namespace {

class DumpGolden : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    folder_ = GoldenFolder(GetParam());
    ASSERT_TRUE(rom_.LoadRom(folder_ / "rom.bin"));
    LoadTable(tab_, folder_ / "table.tbl");
    expected_ = ReadFile(folder_ / "expected.txt");
    unsigned startHex = 0, start = 0, endHex = 0, end = 0;
    ASSERT_EQ(std::sscanf(expected_.c_str(), "Start: %X ( %u )  End: %X ( %u )", &startHex, &start,
                          &endHex, &end),
              4);
    ASSERT_EQ(startHex, start);
    ASSERT_EQ(endHex, end);
    start_ = start;
    end_ = end;
  }

  std::filesystem::path folder_;
  RomImage rom_;
  Tab tab_;
  TableCodec codec_;
  std::string expected_;
  std::uint32_t start_ = 0, end_ = 0;
  TempFolder out_;
};

TEST_P(DumpGolden, DumpsExactly) {
  ASSERT_EQ(DumpText(out_ / "dump.bin", rom_, tab_, codec_, start_, end_), DumpResult::Written);
  EXPECT_EQ(ReadFile(out_ / "dump.txt"), expected_);
}

TEST_P(DumpGolden, InsertGivesTheFirstBlockBack) {
  const Bytes original = ImageBytes(rom_);
  const std::size_t blockEnd = std::min<std::size_t>(start_ + kDumpBlockSize, original.size());
  for (std::size_t i = start_; i < blockEnd; ++i) rom_.RomData()[i] ^= 0xA5;
  EditHistory history(rom_);
  const InsertPlan plan = InsertFromFile(folder_ / "expected.txt", tab_, history, "Wstaw z pliku");
  ASSERT_EQ(plan.result, InsertResult::Written);
  EXPECT_EQ(plan.bytes.size(), blockEnd - start_);
  EXPECT_EQ(ImageBytes(rom_), original);
}

INSTANTIATE_TEST_SUITE_P(Cases, DumpGolden,
                         ::testing::Values("dump_every_form", "dump_multi_byte", "dump_cut_at_end",
                                           "dump_several_blocks", "dump_blocks_cut_at_end",
                                           "dump_no_table", "dump_utf8_japanese"));

}  // namespace
}  // namespace vexil::testing
