// Golden folders of the script workflow, one made-up game per address mapping: rom.bin,
// table.tbl, pointers.txt (the description), script.txt (what the dump writes), edited.txt (every
// string longer, in Polish), space.txt (the extra range) and expected.bin (the image after the
// insert, its pointers worked out by hand).
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "table/codec.h"
#include "table/table_file.h"
#include "tests/tools/tool_support.h"
#include "tools/pointers.h"
#include "tools/script.h"

namespace vexil {
namespace {

class ScriptGolden : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptGolden, DumpsInsertsAndDumpsAgain) {
  const std::filesystem::path folder = testing::GoldenFolder(GetParam());
  std::string rom = ReadWholeFile(folder / "rom.bin");
  const auto size = static_cast<std::uint32_t>(rom.size());
  // This points into rom's own buffer and is read by every later step that needs the old image, so
  // rom must stay unchanged and alive to the end of the test. Both inserts therefore write to
  // copies, same and inserted.
  const auto* image = reinterpret_cast<const std::uint8_t*>(rom.data());
  Tab tab;
  LoadTable(tab, folder / "table.tbl");
  const TableCodec codec(tab);
  const PointerDescriptionReading description =
      ParsePointerDescription(ReadWholeFile(folder / "pointers.txt"));
  ASSERT_FALSE(description.error);
  // The end codes come from table.tbl, so a folder whose table has no usable end code stops here,
  // before any string is looked for.
  const std::optional<EndCodes> ends = EndCodesOfTable(tab);
  ASSERT_TRUE(ends);

  const ScriptStrings strings = CollectStrings(description.tables, image, size, *ends);
  ASSERT_TRUE(strings.problems.empty());
  const std::string script = ScriptText(strings, image, codec);
  EXPECT_EQ(script, ReadWholeFile(folder / "script.txt"));

  // Unchanged, it gives the same image.
  ScriptPlan plan = PlanScriptInsert(tab, codec, description.tables, *ends, image, size,
                                     ReadScript(script, tab.Encoding), {});
  ASSERT_TRUE(plan.Ok());
  std::string same = rom;
  ApplyScriptPlan(plan, reinterpret_cast<std::uint8_t*>(same.data()), size);
  EXPECT_TRUE(same == rom);

  std::string spaceText = ReadWholeFile(folder / "space.txt");
  // The range file may end in a line break, which is no part of the range, so ParseByteRange gets
  // the bare text.
  while (!spaceText.empty() && (spaceText.back() == '\n' || spaceText.back() == '\r')) {
    spaceText.pop_back();
  }
  const std::optional<ByteRange> space = ParseByteRange(spaceText);
  ASSERT_TRUE(space);
  const ScriptReading edited = ReadScript(ReadWholeFile(folder / "edited.txt"), tab.Encoding);
  ASSERT_TRUE(edited.problems.empty());
  // Planned against the first image again, not against the copy written above, with one extra
  // range and no fill given.
  plan =
      PlanScriptInsert(tab, codec, description.tables, *ends, image, size, edited, {{*space}, {}});
  // The message is evaluated only when the assertion fails, so problems[0] is not touched for a
  // good plan.
  ASSERT_TRUE(plan.Ok()) << static_cast<int>(plan.problems[0].kind);
  std::string inserted = rom;
  auto* out = reinterpret_cast<std::uint8_t*>(inserted.data());
  ApplyScriptPlan(plan, out, size);
  EXPECT_TRUE(inserted == ReadWholeFile(folder / "expected.bin"));

  // Dumped again: the edited texts, pointer by pointer.
  const ScriptStrings again = CollectStrings(description.tables, out, size, *ends);
  ASSERT_TRUE(again.problems.empty());
  const ScriptReading reread = ReadScript(ScriptText(again, out, codec), tab.Encoding);
  // The loop below indexes both lists with one counter, so a different count has to stop the test
  // here. Two edited entries with equal texts would be written once and dumped as one entry, so
  // each text in edited.txt has to differ from the others.
  ASSERT_EQ(reread.entries.size(), edited.entries.size());
  for (std::size_t e = 0; e < edited.entries.size(); ++e) {
    // Compared character by character, so edited.txt has to spell its texts with the same marks as
    // the dump writes.
    EXPECT_EQ(reread.entries[e].text, edited.entries[e].text) << "entry " << e;
    ASSERT_EQ(reread.entries[e].pointers.size(), edited.entries[e].pointers.size());
    for (std::size_t k = 0; k < edited.entries[e].pointers.size(); ++k) {
      EXPECT_EQ(reread.entries[e].pointers[k], edited.entries[e].pointers[k]);
    }
  }
}

// Each value is both the test's parameter and the name of the folder it reads.
INSTANTIATE_TEST_SUITE_P(Mappings, ScriptGolden,
                         ::testing::Values("script_linear_nes", "script_lorom", "script_hirom"));

}  // namespace
}  // namespace vexil
