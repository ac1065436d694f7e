/*
 * Moves a document's bytes between memory and its file. Saving feeds a replacement file block by
 * block, then commits it, or abandons it after a failed write. Loading measures the file, asks the
 * memory check about that size and reads it whole into one stream.
 */
#include "app/doc_file.h"

#include <algorithm>

#include "platform/containers/byte_stream.h"
#include "platform/files/file_object.h"
#include "platform/files/file_replace.h"
#include "platform/memory/memory_status.h"

namespace {

constexpr uint32_t kBlockBytes = 65536;

}  // namespace

bool DocFileSave(const FileSpec* desc, const uint8_t* bytes, uint32_t size, DocFileProgressFn progress,
                 void* data) {
  FileReplacement* r = FileReplaceBegin(desc, &FileModeExclusive);
  if (!r) return false;
  for (uint32_t at = 0; at < size;) {
    // The last block is what remains: 150000 bytes go out as 65536, 65536 and 18928.
    uint32_t n = std::min(kBlockBytes, size - at);
    if (!FileReplaceWrite(r, n, bytes + at)) {
      FileReplaceAbandon(r);
      return false;
    }
    at += n;
    if (progress) progress(data, n);
  }
  return FileReplaceCommit(r);
}

ByteStream* DocFileLoad(const FileSpec* desc, DocFileLoadResult* result, int16_t memoryAction) {
  FileObject* file = FileOpen(desc, &FileModeReadOnly);
  uint32_t size = 0;
  if (!file || !FileGetSize(file, &size)) {
    if (file) FileClose(file);
    *result = DocFileNotOpenable;
    return nullptr;
  }
  if (!MemCheckFor(size, 0, memoryAction)) {
    FileClose(file);
    *result = DocFileNoMemory;
    return nullptr;
  }
  ByteStream* in = ByteStreamNew(size, 32);
  uint8_t* place = size > 0 ? ByteStreamWriteInPlace(in, size) : nullptr;
  uint32_t count = size;
  // count enters as the wanted size and is compared again afterwards, so a short read fails; an
  // empty file skips the read, as place is null.
  bool read = size == 0 || (FileRead(file, &count, place) && count == size);
  FileClose(file);
  if (!read) {
    ByteStreamFree(in);
    *result = DocFileNotOpenable;
    return nullptr;
  }
  ByteStreamSetReadPos(in, 0);
  *result = DocFileLoaded;
  return in;
}
