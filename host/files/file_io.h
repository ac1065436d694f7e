// Files opened by path with an access and a share mode, read and written in place. Share modes are kept
// between every holder of a file, in this process and others, by advisory locks: a holder that shares
// nothing excludes all others, one that shares anything excludes only such exclusive holders.
#pragma once
#include <cstdint>

using HostFile = int32_t;
constexpr HostFile HostNoFile = -1;

// Access (what the holder does) and share (what it lets others do) bits.
constexpr uint32_t HostAccessRead = 1;
constexpr uint32_t HostAccessWrite = 2;
constexpr uint32_t HostShareRead = 1;
constexpr uint32_t HostShareWrite = 2;

// An existing regular file; HostNoFile when it is missing, is not a regular file, cannot be opened with that
// access or is held against the share mode.
HostFile HostFileOpen(const char* path, uint32_t access, uint32_t share);
// A new regular file, made here; HostNoFile when anything of that name exists or it cannot be made. A file made
// in the configuration folder makes the folder first when it is missing.
HostFile HostFileCreateNew(const char* path, uint32_t access, uint32_t share);
bool HostFileClose(HostFile file);

// Read and write at the file position. *done is the number of bytes moved; reading fewer than count bytes at
// the end of the file is success. A write answers true only when all count bytes were written.
bool HostFileRead(HostFile file, void* buffer, uint32_t count, uint32_t* done);
bool HostFileWrite(HostFile file, const void* data, uint32_t count, uint32_t* done);

bool HostFileGetSize(HostFile file, uint64_t* size);
bool HostFileGetPos(HostFile file, uint64_t* pos);
bool HostFileSetPos(HostFile file, uint64_t pos);
bool HostFileSetEnd(HostFile file);  // the file ends at the current position

// FlushFileBuffers: the file's data reach the disk; false when they could not.
bool HostFileSync(HostFile file);
// MoveFileEx with replacing: from takes the name to, in one step (an existing file of that name is replaced), and
// the folder's entry is made durable; false (nothing moved) when it cannot be done.
bool HostFileRename(const char* from, const char* to);
// Tests: the next write (which then writes half its bytes), sync or rename of any file fails, once each for the
// operations named. A later call with 0 clears what is still pending.
constexpr uint32_t HostFileFailWrite = 1;
constexpr uint32_t HostFileFailSync = 2;
constexpr uint32_t HostFileFailRename = 4;
void HostFileFailNextForTest(uint32_t operations);
// Where a save by this name lands: the path itself, or, when it is a symbolic link, what the link leads to
// (followed up to 40 links, relative links read beside their link). Written into out (size bytes, NUL
// included); false when the name is too long for out or the links loop.
bool HostFileFinalPath(const char* path, char* out, uint32_t size);
// The permission bits of the existing file at path given to file; true (nothing done) when path is missing.
bool HostFileCopyMode(const char* path, HostFile file);
bool HostFileExists(const char* path);  // a regular file (through links)
bool HostFileDelete(const char* path);  // a regular file; false when missing or it cannot be removed
