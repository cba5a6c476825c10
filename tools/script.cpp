#include "tools/script.h"

#include <stdexcept>

namespace vexil {

std::optional<EndCodes> EndCodesOfTable(const Tab&) { throw std::logic_error("script core"); }
std::optional<EndCodes> ParseEndCodes(std::string_view) { throw std::logic_error("script core"); }
std::optional<std::uint32_t> StringLengthAt(const std::uint8_t*, std::uint32_t, std::uint32_t,
                                            const EndCodes&) {
  throw std::logic_error("script core");
}
std::optional<ByteRange> ParseByteRange(std::string_view) { throw std::logic_error("script core"); }
ScriptStrings CollectStrings(const std::vector<PointerTable>&, const std::uint8_t*, std::uint32_t,
                             const EndCodes&) {
  throw std::logic_error("script core");
}
std::string ScriptLabel(const ScriptString&, const std::vector<Pointer>&) {
  throw std::logic_error("script core");
}
std::string StringText(const TableCodec&, const std::uint8_t*, const ScriptString&) {
  throw std::logic_error("script core");
}
void WriteScript(const ScriptStrings&, const std::uint8_t*, const TableCodec&, const ScriptSink&) {
  throw std::logic_error("script core");
}
std::string ScriptText(const ScriptStrings&, const std::uint8_t*, const TableCodec&) {
  throw std::logic_error("script core");
}
ScriptReading ReadScript(std::string_view, TextEncoding) { throw std::logic_error("script core"); }
ScriptPlace PlaceInEntry(const ScriptEntry&, std::size_t, TextEncoding) {
  throw std::logic_error("script core");
}
struct ScriptEncoder::Index {};
ScriptEncoder::ScriptEncoder(const Tab&, const TableCodec& codec)
    : codec_(codec), encoding_(TextEncoding::Cp1250), index_(nullptr) {}
ScriptEncoder::~ScriptEncoder() = default;
ScriptEncoder::Result ScriptEncoder::Encode(std::string_view) const {
  throw std::logic_error("script core");
}
bool ScriptEncoder::DecodesBack(const Result&) const { throw std::logic_error("script core"); }
std::uint64_t ScriptPlan::LeftBytes() const { throw std::logic_error("script core"); }
ScriptPlan PlanScriptInsert(const Tab&, const TableCodec&, const std::vector<PointerTable>&,
                            const EndCodes&, const std::uint8_t*, std::uint32_t,
                            const ScriptReading&, const ScriptInsertOptions&) {
  throw std::logic_error("script core");
}
void ApplyScriptPlan(const ScriptPlan&, std::uint8_t*, std::uint32_t) {
  throw std::logic_error("script core");
}

}  // namespace vexil
