// find and pointer: every place of a pattern in the ROM, or the first, as the window's pattern and
// pointer searches look for it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/hits.h"
#include "platform/text_encoding.h"
#include "rom/rom_image.h"
#include "rom/search.h"
#include "table/codec.h"
#include "table/tab.h"

namespace vexil::cli {
namespace {

// Prints the hits of the pattern's bytes from `from`: every one, or the first with --first. Exit 1
// when there is none, as grep does.
int PrintPlaces(const Args& args, Context& context, const RomImage& rom, std::string_view hexText,
                std::uint32_t from) {
  const std::vector<std::uint8_t> pattern = HexPairBytes(hexText);
  std::vector<std::uint32_t> hits;
  if (args.Has("first")) {
    const std::uint32_t hit =
        FindBytes(rom.RomData(), rom.RomSize(), from, pattern.data(), pattern.size());
    if (hit < rom.RomSize()) hits.push_back(hit);
  } else {
    hits = FindAllBytes(rom.RomData(), rom.RomSize(), from, pattern.data(), pattern.size());
  }
  PrintHits(context.out, hits);
  return hits.empty() ? kExitFailure : kExitSuccess;
}

// The uncovered character as text, whether the search names it as a byte or as its bytes.
[[maybe_unused]] std::string CharacterText(char byte) {
  return std::string(1, byte);
}
[[maybe_unused]] std::string CharacterText(std::string_view character) {
  return std::string(character);
}

}  // namespace

int RunFind(const Args& args, Context& context) {
  const std::filesystem::path romFile = args.positional[0];
  const std::string typed = ArgumentText(args.positional[1], context);
  const bool hex = args.Has("hex");
  const std::optional<std::string> from = args.Value("from");
  const std::uint32_t start = from ? NumberArgument(*from, context) : 0;

  RomImage rom;
  LoadRomFile(romFile, rom, LoadMode::KeepMode, context);
  Tab tab;
  std::string text = typed;  // hex digits stand as they are; only table text needs the table
  if (!hex) {
    LoadTableFor(args, romFile, tab, context);
    const std::filesystem::path named =
        tab.TableFile.empty() ? romFile : std::filesystem::path(tab.TableFile);
    const auto refuse = [&](const std::string& characterUtf8) {
      return Failure(named, 0,
                     Format(kUncoveredCharacterText.In(context.language),
                            {ForTerminal(characterUtf8, context, TextEncoding::Utf8)}));
    };
    // A character the table's encoding cannot hold has no entry either.
    if (const std::optional<std::string> lacking = FirstCharacterLacking(typed, tab.Encoding)) {
      throw refuse(*lacking);
    }
    text = *Utf8ToEncoded(typed, tab.Encoding);
    // Left out, the character would let other bytes match: the window refuses the text too.
    if (const auto missing = UncoveredCharacter(tab, text)) {
      throw refuse(EncodedToUtf8(CharacterText(*missing), tab.Encoding));
    }
  }
  return PrintPlaces(args, context, rom, PatternHexText(tab, text, hex), start);
}

int RunPointer(const Args& args, Context& context) {
  const std::filesystem::path romFile = args.positional[0];
  const std::uint32_t offset = NumberArgument(args.positional[1], context);
  RomImage rom;
  LoadRomFile(romFile, rom, LoadMode::KeepMode, context);
  return PrintPlaces(args, context, rom, PointerText(offset), 0);
}

}  // namespace vexil::cli
