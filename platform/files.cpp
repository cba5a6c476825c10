#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The hidden name a temporary file of `target` takes beside it: ".<name>.tmp<N>".
std::string TempNamePrefix(const std::filesystem::path& target) {
  std::string prefix(1, '.');  // appended: GCC 12 falsely warns (-Wrestrict) on "." + std::string
  prefix.append(target.filename().string()).append(".tmp");
  return prefix;
}

bool IsTempNameOf(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// Every temporary file holds an exclusive lock while its save runs, so a file of the pattern that
// can be locked belongs to a save that died (or to a program without the lock) and goes.
void RemoveStaleTempFiles(const std::filesystem::path& target) {
  const std::string prefix = TempNamePrefix(target);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (!IsTempNameOf(path.filename().string(), prefix)) continue;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
      fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      ::unlink(path.c_str());
    ::close(fd);
  }
}

// The new content until it takes the target's name. Unnamed where the file system allows
// (O_TMPFILE), so that a process killed on the way leaves nothing; otherwise a hidden file
// beside the target. Whatever it made is removed unless PutInPlace() gave it the target's name.
class TempFile {
 public:
  TempFile(const std::filesystem::path& target, ReplacementFile::Temporary kind)
      : target_(target), random_(std::random_device{}()) {
    if (kind == ReplacementFile::Temporary::kUnnamedWherePossible) {
      fd_ = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        ::flock(fd_, LOCK_EX | LOCK_NB);  // no name yet, so nobody else can hold it
        return;
      }
      // A file system without O_TMPFILE says so in one of these; an old kernel reads the flag
      // as O_DIRECTORY (EISDIR).
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(target);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = FreshName();
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0) {
        path_.clear();
        if (errno != EEXIST) Fail(target);
        continue;
      }
      if (Locked()) return;
      // A cleanup of another save took the file between its creation and the lock.
      ::close(fd_);
      fd_ = -1;
      path_.clear();
    }
    Fail(target, EEXIST);
  }
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int Fd() const { return fd_; }

  // Gives the flushed file the target's name in one step, and closes it. The lock is held until
  // the rename is done.
  void PutInPlace(const std::filesystem::path& shown) {
    if (path_.empty()) Link(shown);
    if (::rename(path_.c_str(), target_.c_str()) != 0) Fail(shown);
    path_.clear();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(shown);
  }

 private:
  std::filesystem::path FreshName() {
    return FolderOf(target_) /
           TempNamePrefix(target_).append(std::to_string(random_() % 1000000000));
  }

  // The lock, unless the file system has no locks (then there is nothing to hold off either).
  bool Locked() const {
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    struct stat st {};
    return ::fstat(fd_, &st) == 0 && st.st_nlink > 0;
  }

  // An unnamed file gets a hidden name first: a link cannot replace the target, a rename can.
  void Link(const std::filesystem::path& shown) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path name = FreshName();
      int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
      // Without /proc, only a process that may read any file may link by descriptor.
      if (linked != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
        linked = ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
      if (linked == 0) {
        path_ = name;
        return;
      }
      if (errno != EEXIST) Fail(shown);
    }
    Fail(shown, EEXIST);
  }

  std::filesystem::path target_;
  std::filesystem::path path_;  // the hidden name, while the file has one
  int fd_ = -1;
  std::mt19937_64 random_;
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
  if (ReadUpTo(buffer, size) != size) Fail(path_, EIO);  // the file shrank under us
}

std::size_t InputFile::ReadUpTo(void* buffer, std::size_t size) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd_, out + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(path_);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void InputFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) Fail(path_);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  InputFile file(path);
  // One byte past the reported size, so that a file holding just that much needs one read more
  // only to see its end.
  std::string content(static_cast<std::size_t>(file.Size()) + 1, '\0');
  std::size_t held = 0;
  for (;;) {
    held += file.ReadUpTo(content.data() + held, content.size() - held);
    if (held < content.size()) break;
    content.resize(std::max<std::size_t>(content.size() * 2, 64 * 1024));
  }
  content.resize(held);
  file.Close();
  return content;
}

struct ReplacementFile::State {
  std::filesystem::path path;  // as the caller named it, for the errors
  ReplaceTarget target;
  TempFile temp;
  bool spent = false;  // committed, or a write or the commit failed

  State(const std::filesystem::path& named, ReplaceTarget resolved, Temporary kind)
      : path(named), target(std::move(resolved)), temp(target.path, kind) {}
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

// The target checked, and what killed saves of it left behind removed before this one adds its
// own.
ReplaceTarget TargetReadyForReplacement(const std::filesystem::path& path) {
  ReplaceTarget target = CheckedReplaceTarget(path);
  RemoveStaleTempFiles(target.path);
  return target;
}

void SyncFolderOf(const std::filesystem::path& file) {
  const int dir = ::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& path, Temporary kind)
    : state_(std::make_unique<State>(path, TargetReadyForReplacement(path), kind)) {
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
  State& s = *state_;
  if (s.spent) Fail(s.path, EBADF);
  // A piece that failed part-way is spent with the rest: committing without it would lose text.
  s.spent = true;
  WriteAll(s.temp.Fd(), static_cast<const char*>(data), size, s.path);
  s.spent = false;
}

void ReplacementFile::Commit() {
  State& s = *state_;
  if (s.spent) Fail(s.path, EBADF);
  s.spent = true;  // even when it fails: a second fsync could hide the first one's error
  if (::fsync(s.temp.Fd()) != 0) Fail(s.path);
  s.temp.PutInPlace(s.path);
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
