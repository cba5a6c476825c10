// The ROM image: the whole file held in memory as one block. Edits overwrite bytes in place; the
// size never changes while an image is held. RomSize() is always the number of bytes held, so a
// released or refused image reads as empty and nothing can touch a buffer that is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace vexil {

constexpr std::uint32_t kMaxRomSize = 0x2800000;  // 41,943,040 bytes

enum class LoadMode {
  MakeWritable,  // the window's open: a file whose owner lacks write permission gets it back
  KeepMode       // a reader that must leave the file exactly as it was, its mode included
};

class RomImage {
 public:
  // queries
  std::uint8_t* RomData() { return data_.get(); }
  const std::uint8_t* RomData() const { return data_.get(); }
  std::uint32_t RomSize() const { return size_; }
  bool Empty() const { return size_ == 0; }

  // commands
  // Loads the whole file. False, with nothing held, when the file is larger than kMaxRomSize.
  // With MakeWritable a file whose owner lacks write permission gets it back, so that saving over
  // it later works. Raises EInOutError when the file cannot be read; nothing is held then either.
  bool LoadRom(const std::filesystem::path& file, LoadMode mode = LoadMode::MakeWritable);
  // Writes the whole image, replacing the file safely; raises EInOutError on failure, leaving the
  // old file whole. Always true otherwise.
  bool SaveRom(const std::filesystem::path& file) const;
  // Releases the bytes; releasing twice or with nothing held does nothing.
  void FreeRom();
  // Overwrites the bytes from `offset` on with `count` bytes. Only offsets below RomSize() are
  // written: the part that runs past the end is dropped. Gives the number of bytes written.
  std::size_t WriteBytes(std::uint32_t offset, const std::uint8_t* bytes, std::size_t count);

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::uint32_t size_ = 0;
};

}  // namespace vexil
