/*
 * Opens, reads, writes and replaces files through plain POSIX descriptors. Opening and creating
 * both end in Finish, which admits regular files only and takes the share lock; the lock goes with
 * the descriptor, so closing the file releases it. HostFileRename syncs the folder but not the
 * file's data, so a caller that needs a durable replacement calls HostFileSync on the new file
 * first. Write, sync and rename also consult one process-wide set of pending test failures.
 */
#include "host/files/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "host/files/config_folder.h"

namespace {

// O_CLOEXEC keeps a program started by this one from inheriting the descriptor, and with it the
// lock.
int OpenFlags(uint32_t access) {
  bool read = access & HostAccessRead;
  bool write = access & HostAccessWrite;
  int flags = write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
  return flags | O_CLOEXEC;
}

// A holder that shares nothing takes the lock alone; any other takes it shared. A file system without locks
// leaves the file unguarded rather than unusable.
bool TakeShareLock(int fd, uint32_t share) {
  // Only zero or nonzero share matters here. LOCK_NB makes a conflict fail at once instead of
  // waiting for the other holder.
  int operation = (share == 0 ? LOCK_EX : LOCK_SH) | LOCK_NB;
  if (flock(fd, operation) == 0) return true;
  return errno != EWOULDBLOCK;
}

bool IsRegular(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Takes over fd: a refused descriptor is closed here, so callers have nothing to clean up.
HostFile Finish(int fd, uint32_t share) {
  if (fd < 0) return HostNoFile;
  if (!IsRegular(fd) || !TakeShareLock(fd, share)) {
    close(fd);
    return HostNoFile;
  }
  return fd;
}

uint32_t gFailNext = 0;

// True (and the hook spent) when the test hook fails this operation.
bool HookFails(uint32_t operation) {
  if (!(gFailNext & operation)) return false;
  // Only this operation's bit is cleared; failures set for other operations stay pending.
  gFailNext &= ~operation;
  return true;
}

}  // namespace

void HostFileFailNextForTest(uint32_t operations) { gFailNext = operations; }

HostFile HostFileOpen(const char* path, uint32_t access, uint32_t share) {
  if (!path || path[0] == 0 || (access & (HostAccessRead | HostAccessWrite)) == 0) return HostNoFile;
  // O_NONBLOCK keeps a FIFO of that name from blocking the open; it is refused as not a regular file.
  int fd = open(path, OpenFlags(access) | O_NONBLOCK);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return Finish(fd, share);
}

HostFile HostFileCreateNew(const char* path, uint32_t access, uint32_t share) {
  if (!path || path[0] == 0 || (access & (HostAccessRead | HostAccessWrite)) == 0) return HostNoFile;
  // Must come before the open, since O_CREAT does not make missing parent folders.
  HostConfigFolderEnsureFor(path);
  // O_EXCL makes the existence test and the creation one step, so two creators cannot both
  // succeed.
  int fd = open(path, OpenFlags(access) | O_CREAT | O_EXCL, 0666);
  return Finish(fd, share);
}

bool HostFileClose(HostFile file) { return file >= 0 && close(file) == 0; }

bool HostFileRead(HostFile file, void* buffer, uint32_t count, uint32_t* done) {
  *done = 0;
  uint8_t* at = static_cast<uint8_t*>(buffer);
  while (*done < count) {
    // read may deliver less than asked, so the loop goes on from *done until the count is met or
    // the file ends. After an error *done still tells how much arrived.
    ssize_t n = read(file, at + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    *done += static_cast<uint32_t>(n);
  }
  return true;
}

bool HostFileWrite(HostFile file, const void* data, uint32_t count, uint32_t* done) {
  *done = 0;
  const uint8_t* at = static_cast<const uint8_t*>(data);
  if (HookFails(HostFileFailWrite)) {  // a disk that fills up half way through
    ssize_t n = write(file, at, count / 2);
    *done = n > 0 ? static_cast<uint32_t>(n) : 0;
    return false;
  }
  while (*done < count) {
    ssize_t n = write(file, at + *done, count - *done);
    if (n < 0 && errno == EINTR) continue;
    // Zero also counts as failure; retrying it could loop forever.
    if (n <= 0) return false;
    *done += static_cast<uint32_t>(n);
  }
  return true;
}

bool HostFileGetSize(HostFile file, uint64_t* size) {
  struct stat info {};
  if (fstat(file, &info) != 0) return false;
  *size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool HostFileGetPos(HostFile file, uint64_t* pos) {
  off_t at = lseek(file, 0, SEEK_CUR);
  if (at < 0) return false;
  *pos = static_cast<uint64_t>(at);
  return true;
}

bool HostFileSetPos(HostFile file, uint64_t pos) {
  // off_t is signed: a larger value would turn into a negative offset.
  if (pos > static_cast<uint64_t>(INT64_MAX)) return false;
  return lseek(file, static_cast<off_t>(pos), SEEK_SET) >= 0;
}

bool HostFileSetEnd(HostFile file) {
  off_t at = lseek(file, 0, SEEK_CUR);
  // Works both ways: at position 100 a 40-byte file grows to 100 with zero bytes, and a 200-byte
  // file is cut to 100.
  return at >= 0 && ftruncate(file, at) == 0;
}

bool HostFileSync(HostFile file) {
  // The handle is tested first, so a call with a bad one does not spend the hook.
  if (file < 0 || HookFails(HostFileFailSync)) return false;
  while (fsync(file) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool HostFileRename(const char* from, const char* to) {
  if (!from || !to || from[0] == 0 || to[0] == 0 || HookFails(HostFileFailRename)) return false;
  if (rename(from, to) != 0) return false;
  // The new name lasts only once the folder's entry is on the disk; a folder that cannot be synced is left so.
  std::string folder(to);
  size_t slash = folder.find_last_of('/');
  // "a.txt" gives ".", "/a.txt" gives "/", and "/x/a.txt" gives "/x".
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    // The result is ignored because the rename has already happened and false would mean nothing
    // moved.
    fsync(fd);
    close(fd);
  }
  return true;
}

bool HostFileFinalPath(const char* path, char* out, uint32_t size) {
  if (!path || !out || size == 0) return false;
  std::string at(path);
  // The 41 passes allow 40 links to be followed, plus a last look at what they lead to.
  for (int links = 0; links <= 40; ++links) {
    struct stat info {};
    // A missing name ends the walk with success too, so a new file, or a link to a file not yet
    // made, still gets a path.
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      if (at.size() + 1 > size) return false;
      at.copy(out, at.size());
      out[at.size()] = 0;
      return true;
    }
    std::string target(4096, '\0');
    ssize_t n = readlink(at.c_str(), target.data(), target.size());
    // A completely filled buffer may hold a cut target, so it is refused.
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return false;
    target.resize(static_cast<size_t>(n));
    if (target[0] != '/') {
      size_t slash = at.find_last_of('/');
      // "/a/link" leading to "../b" becomes "/a/../b"; the ".." is left for the system to resolve.
      if (slash != std::string::npos) target = at.substr(0, slash + 1) + target;
    }
    at = target;
  }
  return false;
}

bool HostFileCopyMode(const char* path, HostFile file) {
  struct stat info {};
  if (!path || stat(path, &info) != 0) return true;
  return fchmod(file, info.st_mode & 07777) == 0;
}

bool HostFileExists(const char* path) {
  struct stat info {};
  return path && path[0] != 0 && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

bool HostFileDelete(const char* path) {
  struct stat info {};
  // lstat looks at the name itself, so deleting a symbolic link removes the link and leaves its
  // target.
  if (!path || lstat(path, &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return unlink(path) == 0;
}
