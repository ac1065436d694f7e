#include "app/preferences_file.h"

#include "app/byte_scrambler.h"
#include "app/pref_panels.h"
#include "app/prefs_effects.h"
#include "controls/alert.h"
#include "platform/resources/string_list.h"
#include "platform/containers/byte_stream.h"
#include "platform/files/dir_listing.h"
#include "platform/files/file_object.h"
#include "platform/memory/memory.h"
#include "platform/numbers/random_state.h"

namespace {

constexpr uint32_t kSerializeCapacity = 128;
constexpr uint32_t kSerializeStep = 32;

FileKind* gKind = nullptr;
FileSpec* gFileRead = nullptr;

const FileKind* Kind() {
  if (!gKind) gKind = FileKindNew(FileKindPreferences);
  return gKind;
}

// The first preferences file of a folder, in name order; null when there is none.
FileSpec* FirstPrefsFile(const FileSpec* folder) {
  if (!folder) return nullptr;
  DirListing* listing = DirListOpen(folder);
  FileSpec* found = nullptr;
  while (!found) {
    FileSpec* entry = DirListNext(listing);
    if (!entry) break;
    if (FileKindEqual(entry->kind, Kind())) {
      found = entry;
    } else {
      FileSpecFree(entry);
    }
  }
  DirListClose(listing);
  return found;
}

// True when the rest of stream holds the redirect byte and every panel record in full: read into a scratch
// record from a copy, so the real record is filled only from a complete stream.
bool HoldsWholeRecord(const ByteStream* stream) {
  uint32_t left = stream->length > stream->readPos ? stream->length - stream->readPos : 0;
  ByteStream* copy = ByteStreamNew(left, kSerializeStep);
  ByteStreamWriteBytes(copy, stream->data + stream->readPos, left);
  PreferencesRecord scratch{};
  ByteStreamReadU8(copy);
  PrefsReadAllInto(&scratch, copy);
  bool whole = !ByteStreamFailed(copy);
  PrefsRecordFreeFaces(&scratch);
  ByteStreamFree(copy);
  return whole;
}

bool RedirectSet(const ByteStream* stream) { return stream->data[stream->readPos] == 1; }

// Opens and reads one candidate. *opened becomes the file's name when the file could be opened (the old one freed);
// the stream read, or null.
ByteStream* TryFile(FileSpec* candidate, FileSpec** opened) {
  if (!candidate) return nullptr;
  FileObject* file = FileOpen(candidate, &FileModeReadOnly);
  if (!file) {
    FileSpecFree(candidate);
    return nullptr;
  }
  FileSpecFree(*opened);
  *opened = candidate;
  ByteStream* stream = PrefsFileRead(file);
  FileClose(file);
  return stream;
}

// The blocking alert of a save that failed.
void Fail() {
  AlertShowModal(nullptr, AlertStop, StringGetById(PrefsSaveFailedText), StringGetById(PrefsSaveFailedButton), nullptr);
}

}  // namespace

void PrefsInit() {
  Kind();
  PrefsRecord();
  FileSpec* candidate = PrefsLoad();
  FileSpecFree(gFileRead);
  gFileRead = candidate;
}

FileSpec* PrefsLoad() {
  FileSpec* opened = nullptr;
  FileSpec* here = FileCurrentDirItem();
  FileSpec* candidate = FirstPrefsFile(here);
  FileSpecFree(here);
  // No file here, one that cannot be opened or read, or one that redirects: the per-user folder's file.
  ByteStream* stream = TryFile(candidate, &opened);
  if (!stream || RedirectSet(stream)) {
    FileSpec* folder = FileSpecWindowsFolder();
    ByteStream* other = TryFile(FirstPrefsFile(folder), &opened);
    FileSpecFree(folder);
    if (other) {
      ByteStreamFree(stream);
      stream = other;
    }
  }
  PreferencesRecord* record = PrefsRecord();
  record->redirect = 0;
  if (stream) {
    uint8_t redirect = ByteStreamReadU8(stream);
    if (redirect <= 1) record->redirect = redirect;
  }
  PrefsReadAndApply(stream);  // each panel's effects follow its read
  ByteStreamFree(stream);
  return opened;
}

const FileSpec* PrefsFileSpec() { return gFileRead; }

const FileKind* PrefsFileKind() { return Kind(); }

ByteStream* PrefsSerialize(bool withHeader) {
  ByteStream* stream = ByteStreamNew(kSerializeCapacity, kSerializeStep);
  const PreferencesRecord* record = PrefsRecord();
  if (withHeader) {
    ByteStreamWriteU16(stream, PrefsFileVersion);
    ByteStreamWriteU8(stream, record->redirect);
  }
  PrefsWriteAllFrom(record, stream);
  return stream;
}

ByteStream* PrefsFileRead(FileObject* file) {
  uint32_t size = 0;
  uint16_t length = 0;
  if (!FileGetSize(file, &size) || !FileReadU16BE(file, &length)) return nullptr;
  if (uint64_t{size} < uint64_t{length} + 2 || length < RandomStateSize()) return nullptr;
  ByteStream* block = ByteStreamNew(length, kSerializeStep);
  uint32_t count = length;
  bool read = FileRead(file, &count, ByteStreamWriteInPlace(block, length)) && count == length;
  ByteStream* plain = read ? UnscrambleBytes(block) : nullptr;
  ByteStreamFree(block);
  if (!plain) return nullptr;
  uint16_t version = ByteStreamReadU16(plain);
  if (ByteStreamFailed(plain) || version != PrefsFileVersion || !HoldsWholeRecord(plain)) {
    ByteStreamFree(plain);
    return nullptr;
  }
  return plain;
}

bool PrefsFileWrite(FileObject* file, ByteStream* scrambled) {
  uint32_t length = ByteStreamBytesLeft(scrambled);
  if (length > 0xFFFF) return false;
  const uint8_t* bytes = ByteStreamReadInPlace(scrambled, length);
  return FileWriteU16BE(file, static_cast<uint16_t>(length)) && FileWrite(file, length, bytes);
}

bool PrefsSaveTo(const FileSpec* target) {
  // Scrambled first: without a generator state nothing is created or changed.
  ByteStream* plain = PrefsSerialize(true);
  ByteStream* scrambled = ScrambleBytes(plain);
  ByteStreamFree(plain);
  FileObject* file = nullptr;
  if (scrambled && (FileExists(target) || FileCreateEmpty(target))) file = FileOpen(target, &FileModeShared);
  bool written = file && FileSetPos(file, 0) && PrefsFileWrite(file, scrambled) && FileSetEnd(file);
  if (file) FileClose(file);
  ByteStreamFree(scrambled);
  if (!written) Fail();
  return written;
}

