// decode: the text the window's text column shows for a range of the image.
#include <algorithm>
#include <ostream>
#include <string>

#include "cli/cli.h"
#include "cli/messages.h"
#include "platform/hex_text.h"
#include "table/codec.h"
#include "table/tab.h"

namespace vexil::cli {

namespace {}  // namespace

int RunDecode(const Args& args, Context& context) {
  const std::filesystem::path romFile = args.positional[0];
  const std::uint32_t offset = NumberArgument(args.positional[1], context);
  const std::uint32_t length = NumberArgument(args.positional[2], context);
  RomImage rom;
  LoadRomFile(romFile, rom, LoadMode::KeepMode, context);
  Tab tab;
  LoadTableFor(args, romFile, tab, context);
  if (offset >= rom.RomSize()) {
    throw Failure(romFile, 0,
                  Format(kOffsetOutside.In(context.language),
                         {HexLiteral(offset), std::to_string(rom.RomSize())}));
  }
  const std::size_t size = std::min<std::size_t>(length, rom.RomSize() - offset);
  const TableCodec codec(tab);
  const std::uint8_t* bytes = rom.RomData() + offset;
  std::string text;
  if (args.Has("line")) {
    text = codec.DecodeBlock(bytes, size, ReplaceVariant::Plain);
    text += '\n';
  } else {
    // Each row ends in the separator, which becomes its line end.
    text = codec.DecodeRows(bytes, size, 16, ReplaceVariant::Plain);
    std::replace(text.begin(), text.end(), kRowSeparator, '\n');
  }
  context.out << ForTerminal(text, context, tab.Encoding);
  return kExitSuccess;
}

}  // namespace vexil::cli
