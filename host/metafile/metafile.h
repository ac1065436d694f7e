// Memory metafiles: the bytes of a Windows metafile, checked when the metafile is made (so that every record
// of a metafile held here is whole), and the numbers that name them, as the clipboard's metafile pictures hold
// them (a number is never used again once its metafile is freed).
#pragma once
#include <cstdint>

struct HostMetafile;

// Metafiles larger than this are refused.
constexpr uint32_t HostMetafileMaxBytes = 64u << 20;

// SetMetaFileBitsEx: a metafile of a copy of the bytes; null when they do not hold a sound metafile. Bytes past
// the length the header gives are not kept.
HostMetafile* HostMetafileFromBytes(const void* bytes, uint32_t size);
// GetMetaFileBitsEx: the metafile's bytes, header first.
uint32_t HostMetafileSize(const HostMetafile* metafile);
const uint8_t* HostMetafileBytes(const HostMetafile* metafile);
// CopyMetaFile into memory: an independent copy (null for null).
HostMetafile* HostMetafileCopy(const HostMetafile* metafile);
// DeleteMetaFile; false for null.
bool HostMetafileFree(HostMetafile* metafile);
// GetMetaFile: the metafile in a file of its own (a plain metafile, no placeable header), read into memory.
// Null when the file is missing, larger than HostMetafileMaxBytes or not a sound metafile.
HostMetafile* HostMetafileReadFile(const char* path);

uint32_t HostMetafileHandle(const HostMetafile* metafile);
HostMetafile* HostMetafileFromHandle(uint32_t handle);  // null for a number of no live metafile

// For the recorder: a metafile made of bytes already known to be sound.
HostMetafile* HostMetafileAdopt(const uint8_t* bytes, uint32_t size);
