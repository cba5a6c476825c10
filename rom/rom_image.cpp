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
  const std::uint64_t size = input.Size();
  if (size > kMaxRomSize) {
    input.Close();
    return false;
  }
  std::unique_ptr<std::uint8_t[]> buffer;  // an empty file gives no buffer
  if (size > 0) {
    buffer = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
    input.ReadExact(buffer.get(), static_cast<std::size_t>(size));
  }
  input.Close();
  data_ = std::move(buffer);
  size_ = static_cast<std::uint32_t>(size);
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
