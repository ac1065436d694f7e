// A document's bytes to and from its file. Saving goes through a new file beside the target (resolved through a
// symbolic link, made exclusively, the old file's permission bits kept), every write checked, synced, closed
// and only then renamed over the target: on any failure the target is untouched and no new file is left.
// Opening reads the whole file into one stream once the memory check for its size passes.
#pragma once
#include <cstdint>

struct ByteStream;
struct FileSpec;

// Told the bytes written after each block.
using DocFileProgressFn = void (*)(void* data, uint32_t bytes);

bool DocFileSave(const FileSpec* desc, const uint8_t* bytes, uint32_t size, DocFileProgressFn progress = nullptr,
                 void* data = nullptr);

enum DocFileLoadResult : uint16_t {
  DocFileLoaded = 0,
  DocFileNotOpenable = 1,  // missing, unreadable, held, or larger than a 32-bit size
  DocFileNoMemory = 2,     // the memory check refused its size (its alert already shown)
};

// The file's bytes in a new stream (read from position 0), or null with the reason.
ByteStream* DocFileLoad(const FileSpec* desc, DocFileLoadResult* result, int16_t memoryAction = -1);
