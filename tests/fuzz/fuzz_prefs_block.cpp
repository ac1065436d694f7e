// The plain content of a preferences file, as the scrambler hands it over: version, redirect byte, the panel
// records and the password record, read into a record of their own. Whatever record that gives is written
// and read again, which must give the same bytes.
#include <cstdlib>

#include "app/password_hash.h"
#include "app/pref_panels.h"
#include "app/preferences_file.h"
#include "platform/containers/byte_stream.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

FuzzBytes Written(const PreferencesRecord* record) {
  ByteStream* stream = ByteStreamNew(128, 32);
  PrefsWriteAllFrom(record, stream);
  FuzzBytes bytes(stream->data, stream->data + stream->length);
  ByteStreamFree(stream);
  return bytes;
}

// The record the bytes give, as the file reader fills it: panels only from a stream that holds all of them.
bool ReadRecord(const uint8_t* data, size_t size, PreferencesRecord* record) {
  ByteStream* stream = ByteStreamNew(0, 32);
  if (size > 0) ByteStreamWriteBytes(stream, data, static_cast<uint32_t>(size));
  PreferencesRecord probe{};
  PrefsReadAllInto(&probe, stream);
  bool whole = !ByteStreamFailed(stream);
  PrefsRecordFreeFaces(&probe);
  if (whole) {
    ByteStreamSetReadPos(stream, 0);
    PrefsReadAllInto(record, stream);
  }
  ByteStreamFree(stream);
  return whole;
}

}  // namespace

void FuzzSetUp() {}

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  PreferencesRecord record{};
  PrefsReadAllInto(&record, nullptr);  // the factory settings
  for (int variant = 0; variant < 3; ++variant) {
    if (variant == 1) {
      record.viewSize = -5;
      record.fonts[2].style = 5;
      record.defaultTicks.density = 3;
    }
    if (variant == 2) PasswordHashSet(&record.password, "seed");
    FuzzBytes bytes;
    FuzzAppendU16(&bytes, PrefsFileVersion);
    bytes.push_back(static_cast<uint8_t>(variant == 1));
    FuzzBytes panels = Written(&record);
    bytes.insert(bytes.end(), panels.begin(), panels.end());
    seeds->push_back(bytes);
  }
  PrefsRecordFreeFaces(&record);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || ((data[0] << 8) | data[1]) != PrefsFileVersion || size > UINT32_MAX) return 0;
  PreferencesRecord record{};
  if (!ReadRecord(data + 3, size - 3, &record)) return 0;
  FuzzBytes once = Written(&record);
  PreferencesRecord again{};
  if (!ReadRecord(once.data(), once.size(), &again) || Written(&again) != once) std::abort();
  PrefsRecordFreeFaces(&record);
  PrefsRecordFreeFaces(&again);
  return 0;
}
