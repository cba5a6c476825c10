#include "rom/rom_image.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"

namespace vexil {

bool RomImage::LoadRom(const std::filesystem::path& file, LoadMode mode) {
  FreeRom();
  // Clearing the read-only attribute is what opening a ROM promises; the read does not need it, so
  // a file we may not chmod (someone else's) still opens.
  try {
    if (mode == LoadMode::MakeWritable && std::filesystem::is_regular_file(file) &&
        IsReadOnly(file)) {
      SetReadOnly(file, false);
    }
  } catch (const std::exception&) {
  }
  InputFile input(file);
  const std::uint64_t reported = input.Size();
  if (reported > kMaxRomSize) {
    input.Close();
    return false;
  }
  // The reported size is only where to start (a file of /proc reports 0): the file is read to its
  // end, one byte past the limit at most, so a file that holds more than it says is refused too.
  constexpr std::size_t kPastTheLimit = std::size_t{kMaxRomSize} + 1;
  std::size_t capacity = static_cast<std::size_t>(reported) + 1;
  auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  std::size_t held = 0;
  for (;;) {
    held += input.ReadUpTo(buffer.get() + held, capacity - held);
    if (held < capacity || capacity == kPastTheLimit) break;
    const std::size_t grown =
        std::min(std::max<std::size_t>(capacity * 2, 64 * 1024), kPastTheLimit);
    auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
    std::memcpy(larger.get(), buffer.get(), held);
    buffer = std::move(larger);
    capacity = grown;
  }
  input.Close();
  if (held > kMaxRomSize) return false;
  if (held == 0) buffer.reset();  // an empty file gives no buffer
  data_ = std::move(buffer);
  size_ = static_cast<std::uint32_t>(held);
  return true;
}

bool RomImage::SaveRom(const std::filesystem::path& file) const {
  ReplaceFile(file, data_.get(), size_);
  return true;
}

void RomImage::FreeRom() {
  data_.reset();
  size_ = 0;
}

std::size_t RomImage::WriteBytes(std::uint32_t offset, const std::uint8_t* bytes,
                                 std::size_t count) {
  if (offset >= size_ || count == 0) return 0;
  const std::size_t n = std::min<std::size_t>(count, size_ - offset);
  std::memcpy(data_.get() + offset, bytes, n);
  return n;
}

}  // namespace vexil
