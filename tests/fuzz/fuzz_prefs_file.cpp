// The preferences file as start-up finds it: the input is the ".cxr" file of the current folder (a file of the
// per-user folder stands behind it for the redirect byte). Whatever record it gives must be saved and read
// back unchanged.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/byte_scrambler.h"
#include "app/preferences_file.h"
#include "platform/containers/byte_stream.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_object.h"
#include "platform/files/file_spec.h"
#include "platform/numbers/random_state.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string gCurrent;

// A fixed generator state, so that seeds and saved files do not depend on the clock.
std::vector<uint8_t> FixedState() {
  std::vector<uint8_t> state(RandomStateSize());
  for (size_t i = 0; i < state.size(); ++i) state[i] = static_cast<uint8_t>(i * 37 + 11);
  state.back() = 0;
  return state;
}

// The bytes of a preferences file holding the record as it stands, with the redirect byte given.
FuzzBytes FileBytes(uint8_t redirect, const std::vector<uint8_t>& state) {
  PrefsRecord()->redirect = redirect;
  ByteStream* plain = PrefsSerialize(true);
  ByteStream* scrambled = ScrambleBytesWithState(plain, state.data());
  uint32_t length = ByteStreamBytesLeft(scrambled);
  FuzzBytes bytes;
  FuzzAppendU16(&bytes, static_cast<uint16_t>(length));
  const uint8_t* block = ByteStreamReadInPlace(scrambled, length);
  bytes.insert(bytes.end(), block, block + length);
  ByteStreamFree(scrambled);
  ByteStreamFree(plain);
  return bytes;
}

// The plain content of a file, or empty when it is refused.
FuzzBytes ReadBack(const std::string& path) {
  FileSpec* spec = FileSpecFromPath(path.c_str(), PrefsFileKind());
  FileObject* file = FileOpen(spec, &FileModeReadOnly);
  FileSpecFree(spec);
  if (!file) return {};
  ByteStream* plain = PrefsFileRead(file);
  FileClose(file);
  if (!plain) return {};
  FuzzBytes bytes(plain->data + plain->readPos, plain->data + plain->length);
  ByteStreamFree(plain);
  return bytes;
}

FuzzBytes Serialized() {
  ByteStream* stream = PrefsSerialize(false);
  FuzzBytes bytes(stream->data, stream->data + stream->length);
  ByteStreamFree(stream);
  return bytes;
}

}  // namespace

void FuzzSetUp() {
  std::string root = FuzzTempFolder();
  gCurrent = root + "current/";
  std::filesystem::create_directories(gCurrent);
  std::filesystem::create_directories(root + "config/curvix");
  setenv("XDG_CONFIG_HOME", (root + "config").c_str(), 1);
  setenv("HOME", root.c_str(), 1);
  if (chdir(gCurrent.c_str()) != 0) std::abort();
  PrefsInit();
  // The per-user folder's file: factory settings with the splash in colour on any screen.
  PrefsRecord()->splashColours = 0;
  FuzzBytes other = FileBytes(0, FixedState());
  FuzzWriteTempFile("config/curvix/user.cxr", other.data(), other.size());
}

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  PreferencesRecord* record = PrefsRecord();
  seeds->push_back(FileBytes(0, FixedState()));
  seeds->push_back(FileBytes(1, FixedState()));
  record->viewSize = 12;
  record->tickDelay = 9;
  record->subdividePixels = 0;
  record->layerColours[3] = Color16{0x1234, 0x5678, 0x9ABC};
  seeds->push_back(FileBytes(0, FixedState()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWriteTempFile("current/prefs.cxr", data, size);
  FileSpecFree(PrefsLoad());
  // What was read saves, and the saved file reads back as the same record.
  FuzzBytes before = Serialized();
  FuzzBytes saved = FileBytes(PrefsRecord()->redirect, FixedState());
  FuzzWriteTempFile("saved.cxr", saved.data(), saved.size());
  FuzzBytes plain = ReadBack(FuzzTempFolder() + "saved.cxr");
  if (plain.size() < 3) std::abort();
  if (FuzzBytes(plain.begin() + 1, plain.end()) != before) std::abort();
  return 0;
}
