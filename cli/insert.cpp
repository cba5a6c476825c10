// insert: a dump file's text written back into the ROM, as the window's insert does.
#include <string>

#include "cli/cli.h"
#include "platform/files.h"
#include "platform/text_encoding.h"
#include "table/tab.h"
#include "tools/insert.h"
#include "tools/messages.h"

namespace vexil::cli {

int RunInsert(const Args& args, Context& context) {
  const std::filesystem::path romFile = args.positional[0];
  const std::filesystem::path dumpFile = args.positional[1];
  RomImage rom;
  LoadRomFile(romFile, rom, LoadMode::KeepMode, context);
  Tab tab;
  LoadTableFor(args, romFile, tab, context);
  const std::string content = OnFile(dumpFile, [&] { return ReadWholeFile(dumpFile); });
  const InsertLines lines = args.Has("all-lines") ? InsertLines::All : InsertLines::First;
  InsertPlan plan;
  try {
    plan = PlanInsert(tab, content, rom.RomSize(), lines);
  } catch (const EConvertError& e) {
    throw Failure(dumpFile, 1, e.what());  // the header's start offset is no whole number
  }
  if (plan.result != InsertResult::Written) {
    // The header's refusals are about line 1; the others name their place in their words.
    const bool header =
        plan.result == InsertResult::NoStartOffset || plan.result == InsertResult::NoEndOffset ||
        plan.result == InsertResult::StartOutside || plan.result == InsertResult::EndBeforeStart;
    if (plan.result == InsertResult::Unencodable) {
      plan.fault.text = ForTerminal(plan.fault.text, context, TextEncoding::Utf8);
    }
    throw Failure(dumpFile, header ? 1 : 0, InsertRefusal(plan, context.language));
  }
  rom.WriteBytes(plan.start, plan.bytes.data(), plan.bytes.size());
  if (const auto output = args.Value("output")) {
    const std::filesystem::path target = *output;
    OnFile(target, [&] { rom.SaveRom(target); });
  } else {
    SaveInPlace(rom, romFile);
  }
  return kExitSuccess;
}

}  // namespace vexil::cli
