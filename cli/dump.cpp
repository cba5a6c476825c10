// dump: the window's dump file of a range, to a file or standard output.
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "cli/messages.h"
#include "table/codec.h"
#include "table/tab.h"
#include "tools/dump.h"

namespace vexil::cli {

namespace {

// Rows whose last byte still has a 32-bit offset, as every row of an image has.
constexpr std::uint32_t kLastRow = 0x0FFFFFFF;

std::int64_t RowOf(const std::string& text, bool rows, const Context& context) {
  const std::uint32_t value = NumberArgument(text, context);
  if (!rows) return value / 16;
  if (value > kLastRow) throw UsageError(Format(kRowTooLarge.In(context.language), {text}));
  return value;
}

}  // namespace

int RunDump(const Args& args, Context& context) {
  const std::filesystem::path romFile = args.positional[0];
  const bool rows = args.Has("rows");
  DumpMarks marks;
  marks.SetStartRow(RowOf(args.positional[1], rows, context));
  marks.SetEndRow(RowOf(args.positional[2], rows, context));
  RomImage rom;
  LoadRomFile(romFile, rom, LoadMode::KeepMode, context);
  Tab tab;
  LoadTableFor(args, romFile, tab, context);
  const DumpResult check = CheckDumpRange(rom.RomSize(), marks.Start(), marks.End());
  if (check != DumpResult::Written) {
    throw Failure(romFile, 0, std::string(DumpRefusalText(check).In(context.language)));
  }
  const TableCodec codec(tab);
  // Line by line as the blocks are decoded: the dump of a large image is several times its size.
  if (const auto output = args.Value("output")) {
    const std::filesystem::path file = *output;
    OnFile(file, [&] {
      WriteDumpFile(file, rom.RomData(), rom.RomSize(), codec, marks.Start(), marks.End());
    });
  } else {
    WriteDump(rom.RomData(), rom.RomSize(), codec, marks.Start(), marks.End(),
              [&](std::string_view piece) { context.out << piece; });
  }
  return kExitSuccess;
}

}  // namespace vexil::cli
