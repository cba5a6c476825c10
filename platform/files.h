// File input and output for the program's own files. Every failure raises EInOutError with the
// operating system's error number; nothing here fails silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vexil {

// A regular file opened for reading only. Closed by the destructor; Close() reports a failing
// close. A folder is refused with EISDIR; a FIFO, a socket or a device with ENOTSUP, at once: the
// open never waits for a writer.
class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // queries
  // The size the file system reports: only a hint of how much a read will give, as a file of
  // /proc reports 0 and one of /sys a whole page, whatever they hold.
  std::uint64_t Size() const;
  const std::filesystem::path& Path() const { return path_; }

  // commands
  // Reads exactly `size` bytes from the current position; a short file is an error.
  void ReadExact(void* buffer, std::size_t size);
  // Reads up to `size` bytes from the current position, fewer only at the end of the file, and
  // gives how many it read.
  std::size_t ReadUpTo(void* buffer, std::size_t size);
  void Close();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// The whole content of a file, as bytes, read to its end whatever size it reports.
std::string ReadWholeFile(const std::filesystem::path& path);

// Replaces (or creates) `path` with `size` bytes without ever truncating the old file: the bytes go
// to a temporary file in the same folder, which is flushed to disk and renamed over the target.
// A failure at any step leaves the old file whole. An existing target keeps its permission bits;
// a target whose owner may not write it, or that this user may not write, is refused with EACCES,
// as a plain write would be.
// A symbolic link is written through and stays a link, a dangling one creating its target; a chain
// of more than 40 links is ELOOP. A target that is not a regular file is refused (EISDIR for a
// folder, ENOTSUP for the rest). The rename breaks a hard link, and the folder must be writable.
void ReplaceFile(const std::filesystem::path& path, const void* data, std::size_t size);

// The same replacement, written piece by piece so that a large file never has to be held whole in
// memory. The target is checked and the temporary file made by the constructor; Commit() flushes
// it and puts it in place. Destroyed without Commit() (an exception on the way, say), the
// temporary file is removed and the target stays as it was. ReplaceFile is this class in one call.
// The temporary file has no name until it is complete (O_TMPFILE), so a process killed on the way
// leaves nothing behind. A file system without O_TMPFILE gets a hidden ".<name>.tmp<N>" beside the
// target instead; one left by a killed save is removed by the next save of that target.
// A failed Write() or Commit() spends the object: the target stays as it was.
class ReplacementFile {
 public:
  enum class Temporary {
    kUnnamedWherePossible,
    kNamed,  // what a file system without O_TMPFILE gets, for the tests of that path
  };

  explicit ReplacementFile(const std::filesystem::path& path,
                           Temporary kind = Temporary::kUnnamedWherePossible);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // commands
  void Write(const void* data, std::size_t size);
  void Commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Makes a write that reaches the file-size limit fail with EFBIG, as any other failed write,
// instead of killing the process before the temporary file is removed. Called once at start.
void IgnoreFileSizeSignal();

bool FileExists(const std::filesystem::path& path);

// Whether this process may create and replace files in `folder`.
bool FolderWritable(const std::filesystem::path& folder);

// Read-only on this system is the owner's missing write permission.
bool IsReadOnly(const std::filesystem::path& path);
// Gives or takes the owner's write permission; the rest of the mode stays.
void SetReadOnly(const std::filesystem::path& path, bool readOnly);

// `path` with its extension replaced by `extension` (which includes the dot), or added when it has
// none.
std::filesystem::path ChangeFileExt(const std::filesystem::path& path,
                                    const std::string& extension);

}  // namespace vexil
