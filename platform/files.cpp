#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <random>

#include "platform/errors.h"

namespace vexil {
namespace {

// Said of a FIFO, a socket or a device where a regular file is needed.
constexpr int kNotARegularFile = ENOTSUP;

[[noreturn]] void Fail(const std::filesystem::path& path, int error = errno) {
  throw EInOutError(error, path);
}

struct stat StatOrFail(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Fail(path);
  return st;
}

void WriteAll(int fd, const char* data, std::size_t size, const std::filesystem::path& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(path);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Only a regular file holds a ROM or a table: a FIFO or a device reads as an endless or empty
// stream, a socket cannot be opened at all. A folder keeps its own error.
void RefuseUnlessRegular(const struct stat& st, const std::filesystem::path& path) {
  if (S_ISREG(st.st_mode)) return;
  Fail(path, S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile);
}

// The file a write should replace. rename() replaces a link itself, so the chain of links is
// followed here; a dangling link names the file to create, and every link stays a link.
struct ReplaceTarget {
  std::filesystem::path path;
  bool exists = false;
  struct stat st {};
};

ReplaceTarget ResolveReplaceTarget(const std::filesystem::path& path) {
  constexpr int kMaxLinks = 40;  // as many as the kernel follows
  ReplaceTarget target{path};
  for (int hops = 0;; ++hops) {
    if (::lstat(target.path.c_str(), &target.st) != 0) {
      if (errno != ENOENT) Fail(path);
      return target;  // a dangling link names the file to create
    }
    if (!S_ISLNK(target.st.st_mode)) {
      target.exists = true;
      return target;
    }
    if (hops == kMaxLinks) Fail(path, ELOOP);
    std::error_code ec;
    const std::filesystem::path next = std::filesystem::read_symlink(target.path, ec);
    if (ec) Fail(path, ec.value());
    // A relative target counts from the link's own folder. Not normalised: ".." after a linked
    // folder must be the kernel's, not a lexical one.
    target.path = next.is_absolute() ? next : target.path.parent_path() / next;
  }
}

// Removes the temporary file unless the rename took it.
class TempFile {
 public:
  explicit TempFile(const std::filesystem::path& target) {
    const auto folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name(1, '.');  // appended: GCC 12 falsely warns (-Wrestrict) on "." + std::string
      name.append(target.filename().string())
          .append(".tmp")
          .append(std::to_string(random() % 1000000000));
      path_ = folder / name;
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) return;
      if (errno != EEXIST) Fail(target);
    }
    Fail(target, EEXIST);
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int Fd() const { return fd_; }
  const std::filesystem::path& Path() const { return path_; }
  void Closed() { fd_ = -1; }
  void Renamed() { path_.clear(); }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
  // Refused before opening where we can: opening a device may have effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) RefuseUnlessRegular(st, path_);
  // Non-blocking, so that a FIFO put there since cannot hold the open until a writer comes.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) Fail(path_);
  try {
    if (::fstat(fd_, &st) != 0) Fail(path_);
    RefuseUnlessRegular(st, path_);
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(path_);
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t InputFile::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail(path_);
  return static_cast<std::uint64_t>(st.st_size);
}

void InputFile::ReadExact(void* buffer, std::size_t size) {
  auto* out = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t n = ::read(fd_, out, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(path_);
    }
    if (n == 0) Fail(path_, EIO);  // the file shrank under us
    out += n;
    size -= static_cast<std::size_t>(n);
  }
}

void InputFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) Fail(path_);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  InputFile file(path);
  std::string content;
  content.resize(static_cast<std::size_t>(file.Size()));
  file.ReadExact(content.data(), content.size());
  file.Close();
  return content;
}

struct ReplacementFile::State {
  std::filesystem::path path;  // as the caller named it, for the errors
  ReplaceTarget target;
  TempFile temp;
  bool committed = false;

  explicit State(const std::filesystem::path& named, ReplaceTarget resolved)
      : path(named), target(std::move(resolved)), temp(target.path) {}
};

namespace {

// The checks a plain write of `path` would make, done before anything is created.
ReplaceTarget CheckedReplaceTarget(const std::filesystem::path& path) {
  ReplaceTarget resolved = ResolveReplaceTarget(path);
  if (!resolved.exists) return resolved;
  RefuseUnlessRegular(resolved.st, path);
  if ((resolved.st.st_mode & S_IWUSR) == 0) Fail(path, EACCES);
  // The rename needs only the folder: a file this user may not write (someone else's) is refused
  // as a plain write would refuse it, not replaced by a file of ours.
  if (::faccessat(AT_FDCWD, resolved.path.c_str(), W_OK, AT_EACCESS) != 0) Fail(path);
  return resolved;
}

void SyncFolderOf(const std::filesystem::path& file) {
  const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& path)
    : state_(std::make_unique<State>(path, CheckedReplaceTarget(path))) {
  const ReplaceTarget& target = state_->target;
  if (target.exists) {
    if (::fchmod(state_->temp.Fd(), target.st.st_mode & 07777) != 0) Fail(path);
    // Keeps the owner where we may (we are root, or the owner already); otherwise the file becomes
    // ours, as any editor that saves by rename does.
    [[maybe_unused]] const int kept =
        ::fchown(state_->temp.Fd(), target.st.st_uid, target.st.st_gid);
  }
}

ReplacementFile::~ReplacementFile() = default;

void ReplacementFile::Write(const void* data, std::size_t size) {
  if (state_->committed) Fail(state_->path, EBADF);
  WriteAll(state_->temp.Fd(), static_cast<const char*>(data), size, state_->path);
}

void ReplacementFile::Commit() {
  State& s = *state_;
  if (s.committed) Fail(s.path, EBADF);
  if (::fsync(s.temp.Fd()) != 0) Fail(s.path);
  const int fd = s.temp.Fd();
  s.temp.Closed();
  if (::close(fd) != 0) Fail(s.path);
  if (::rename(s.temp.Path().c_str(), s.target.path.c_str()) != 0) Fail(s.path);
  s.temp.Renamed();
  s.committed = true;
  // The rename is only durable once the folder is flushed too.
  SyncFolderOf(s.target.path);
}

void ReplaceFile(const std::filesystem::path& path, const void* data, std::size_t size) {
  ReplacementFile file(path);
  file.Write(data, size);
  file.Commit();
}

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

bool FileExists(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool IsReadOnly(const std::filesystem::path& path) {
  return (StatOrFail(path).st_mode & S_IWUSR) == 0;
}

void SetReadOnly(const std::filesystem::path& path, bool readOnly) {
  const mode_t mode = StatOrFail(path).st_mode & 07777;
  const mode_t wanted = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR)) : (mode | S_IWUSR);
  if (wanted != mode && ::chmod(path.c_str(), wanted) != 0) Fail(path);
}

bool FolderWritable(const std::filesystem::path& folder) {
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path ChangeFileExt(const std::filesystem::path& path,
                                    const std::string& extension) {
  std::filesystem::path result = path;
  result.replace_extension(extension);
  return result;
}

}  // namespace vexil
