// relsearch: every place where the bytes differ as the word's letters do, or the provisional
// alphabet that the window builds from the first of them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/hits.h"
#include "rom/rom_image.h"
#include "rom/search.h"
#include "table/tab.h"
#include "table/table_file.h"

namespace vexil::cli {
namespace {

std::string AlphabetLines(LetterBase lowerBase, LetterBase upperBase) {
  Tab tab;
  if (!WriteAlphabet(tab, lowerBase, upperBase)) return {};
  // A table of the alphabet's entries alone: the file SaveTable writes, without its last, empty
  // line.
  std::string text = TableFileText(tab);
  text.resize(text.size() - 2);
  return text;
}

// Past the window's 31 hits, the count in all goes to standard error as the window's box says it;
// standard output keeps one hit per line.
void WarnTotal(Context& context, const std::filesystem::path& rom, std::size_t total) {
  if (total <= kMaxRelResults) return;
  Warn(context, rom, 0, Format(kRelativeTotalText.In(context.language), {std::to_string(total)}));
}

}  // namespace

int RunRelsearch(const Args& args, Context& context) {
  const std::filesystem::path romFile = args.positional[0];
  const std::string word = FromArgument(args.positional[1], context);
  RomImage rom;
  LoadRomFile(romFile, rom, LoadMode::KeepMode, context);

  if (!args.Has("alphabet")) {
    const std::vector<std::uint32_t> hits = AllRelativeMatches(rom.RomData(), rom.RomSize(), word);
    PrintHits(context.out, hits);
    WarnTotal(context, romFile, hits.size());
    return hits.empty() ? kExitFailure : kExitSuccess;
  }
  std::uint32_t first = 0;
  const std::uint32_t total = RelativeMatches(rom.RomData(), rom.RomSize(), word, &first, 1);
  if (total == 0) return kExitFailure;
  WarnTotal(context, romFile, total);
  // As the window's first search with no table loaded: from the bases a run starts with.
  SearchState search;
  search.FindLetterBase(rom, word, first);
  context.out << AlphabetLines(search.LowerBase, search.UpperBase);
  return kExitSuccess;
}

}  // namespace vexil::cli
