/*
 * Tests how the preferences record travels between memory and disk. A record is written as a plain
 * stream of version, redirect byte, panels and password record; that stream is scrambled into a
 * block, and a two-byte length goes in front to make the file. The helpers build each of these
 * stages separately, so a test can damage one stage and leave the others valid. The record tests
 * work on private records, while the file tests drive the program's shared record through loading
 * and saving in temporary folders. The last group also runs the control kit on a headless display
 * to observe the alert of a failed save.
 */
#include "app/preferences_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/byte_scrambler.h"
#include "app/pref_panels.h"
#include "app/pref_values.h"
#include "platform/containers/byte_stream.h"
#include "platform/files/file_object.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/numbers/random_state.h"
#include "platform/text/str.h"
#include "platform/memory/temp_pool.h"
#include "temp_folders.h"
#include "controls/caption_box.h"
#include "controls/control_kit.h"
#include "host/kernel/clock.h"
#include "host/window/headless_backend.h"
#include "host/window/keyboard.h"
#include "host/window/window.h"
#include "platform/events/modal_state.h"
#include "platform/graphics/main_port.h"
#include "platform/platform_startup.h"
#include "platform/windows/control_hooks.h"

namespace {

namespace fs = std::filesystem;

// The record's fields by name, for comparing two records field by field.
#define PREF_SCALARS(X)                                                                                     \
  X(showMonitor) X(splashColours) X(warnFonts) X(warnVideo) X(warnPrinter) X(easyButtons) X(sizeSlider)     \
  X(teleprompter) X(preciseLayout) X(tickDelay) X(viewSize) X(windowSize) X(informEvery) X(viewColour)      \
  X(perturbBounds) X(blend) X(monitorResizable) X(monitorStack) X(monitorResources) X(monitorLabels)        \
  X(monitorNumbers) X(monitorHorizontal) X(monitorLargest) X(monitorBars) X(monitorAmalgamate)              \
  X(monitorEvery) X(reserveMemory) X(minLargestBlock) X(memoryPadding) X(keepOldView) X(zoomModeNewView)   \
  X(toggleButtons) X(setToButtons) X(equationFontSize) X(formulaWindow) X(textWindow) X(displayFont)       \
  X(prefsAccessPassword) X(prefsSavePassword) X(infoEvery) X(showWorkAreas) X(layerPixelSize)              \
  X(picturePixelSize) X(decorateAfterLoad) X(saveDocPassword) X(openDocPassword) X(subdividePixels)        \
  X(abortControl) X(stopAfterPassControl) X(extraWide) X(preserveAspect) X(equationPadding) X(exportText)  \
  X(exportPicture) X(equationBitmap) X(equationBitmapRes) X(viewBitmap) X(viewBitmapRes)

// The channels are compared one by one, so padding or further members of the struct would not
// affect the answer.
bool SameColour(const Color16& a, const Color16& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The salt and digest are compared in full because they are raw bytes that may contain zeros. The
// encoded text is compared as a string, so whatever lies behind its terminator does not make two
// equal hashes differ.
bool SamePassword(const PasswordHash& a, const PasswordHash& b) {
  return a.scheme == b.scheme && a.iterations == b.iterations && std::memcmp(a.salt, b.salt, sizeof a.salt) == 0 &&
         std::memcmp(a.digest, b.digest, sizeof a.digest) == 0 &&
         std::strncmp(a.encoded, b.encoded, sizeof a.encoded) == 0;
}

// The hash of "pw", made once: each hash takes tens of milliseconds.
const PasswordHash& PwHash() {
  // Since the tests share this one hash, two records filled by FillDistinct hold identical
  // password fields, and a difference reported for "password" comes from the code under test.
  static const PasswordHash hash = [] {
    PasswordHash made{};
    EXPECT_TRUE(PasswordHashSet(&made, "pw"));
    return made;
  }();
  return hash;
}

// The names of the fields in which two records differ (the redirect byte belongs to the file header).
std::vector<std::string> Differences(const PreferencesRecord& a, const PreferencesRecord& b) {
  // Names are added in a fixed order: scalars in macro order, fonts, colours, tick settings,
  // password. Tests compare the whole list with an expected one, so an unwanted change in another
  // field shows up by name.
  std::vector<std::string> names;
// The # operator turns the field's name into a string, so the comparison and the reported name
// cannot drift apart. A new scalar field has to be added to PREF_SCALARS or its differences go
// unnoticed.
#define COMPARE(field) \
  if (a.field != b.field) names.push_back(#field);
  PREF_SCALARS(COMPARE)
#undef COMPARE
  for (int i = 0; i < PrefFontCount; ++i) {
    // Faces are separately allocated strings, so their text is compared and not their pointers.
    // Both records must have all their faces set, because strcmp does not accept null.
    if (std::strcmp(a.fonts[i].face, b.fonts[i].face) != 0) names.push_back("fonts[" + std::to_string(i) + "].face");
    if (a.fonts[i].style != b.fonts[i].style) names.push_back("fonts[" + std::to_string(i) + "].style");
  }
  for (int i = 0; i < 7; ++i) {
    if (!SameColour(a.layerColours[i], b.layerColours[i])) names.push_back("layerColours[" + std::to_string(i) + "]");
  }
  for (int i = 0; i < 8; ++i) {
    if (a.infoShow[i] != b.infoShow[i]) names.push_back("infoShow[" + std::to_string(i) + "]");
  }
  for (int i = 0; i < 2; ++i) {
    if (!SameColour(a.workColours[i], b.workColours[i])) names.push_back("workColours[" + std::to_string(i) + "]");
  }
  const ViewTickSettings& ta = a.defaultTicks;
  const ViewTickSettings& tb = b.defaultTicks;
  if (ta.mask != tb.mask) names.push_back("defaultTicks.mask");
  if (ta.outline != tb.outline) names.push_back("defaultTicks.outline");
  if (ta.density != tb.density) names.push_back("defaultTicks.density");
  if (ta.tickFontSize != tb.tickFontSize) names.push_back("defaultTicks.tickFontSize");
  if (!SameColour(ta.colour, tb.colour)) names.push_back("defaultTicks.colour");
  if (!SameColour(ta.mono, tb.mono)) names.push_back("defaultTicks.mono");
  if (!SamePassword(a.password, b.password)) names.push_back("password");
  return names;
}

// The font owns its face, so the old string is freed before the pointer is replaced. The new text
// must not point into the old face, which is already gone when the copy is made.
void SetFace(PrefFont* font, const char* face) {
  StrFree(font->face);
  font->face = StrDuplicate(face);
}

// A record with its factory defaults.
struct Record {
  // Zeroed first, so the face pointers are null and not garbage when the defaults are read in.
  PreferencesRecord r{};
  // A null stream means there is nothing to read, which leaves the factory defaults in each field.
  Record() { PrefsReadAllInto(&r, nullptr); }
  ~Record() { PrefsRecordFreeFaces(&r); }
  // The destructor frees the faces, so a copy sharing the same pointers would free them twice.
  Record(const Record&) = delete;
};

// Every field set to a valid value other than its default (exportPicture keeps its default: a record
// without either export is not valid; the pair is checked apart).
void FillDistinct(PreferencesRecord* r) {
  // The values must stay valid as well as differ from the defaults. An invalid one would be
  // replaced on reading, and one equal to its default could not show whether the field was stored
  // at all.
  r->showMonitor = 0;
  r->splashColours = 2;
  r->warnFonts = r->warnVideo = r->warnPrinter = 0;
  r->easyButtons = 0;
  r->sizeSlider = 1;
  r->teleprompter = 0;
  for (int i = 0; i < PrefFontCount; ++i) {
    SetFace(&r->fonts[i], ("Face " + std::to_string(i)).c_str());
    // Flipping the low three bits gives a different style that stays in the range 0 to 7: a
    // default of 0 becomes 7, 1 becomes 6 and 4 becomes 3.
    r->fonts[i].style = r->fonts[i].style ^ 7;
  }
  r->preciseLayout = 0;
  r->tickDelay = 9;
  r->viewSize = 12;
  r->windowSize = 3;
  r->informEvery = 4;
  r->viewColour = 0;
  r->perturbBounds = 0;
  r->blend = 1;
  for (int i = 0; i < 7; ++i) {
    // Each channel of each layer gets its own number, for example 3001, 3002 and 3003 for layer 3,
    // so swapped layers or channels would be noticed.
    r->layerColours[i] = {static_cast<uint16_t>(i * 1000 + 1), static_cast<uint16_t>(i * 1000 + 2),
                          static_cast<uint16_t>(i * 1000 + 3)};
  }
  r->monitorResizable = 1;
  r->monitorStack = 1;
  // This default depends on what the platform's memory figures offer, so the opposite is taken
  // instead of a fixed value.
  r->monitorResources = r->monitorResources ? 0 : 1;
  r->monitorLabels = r->monitorNumbers = 0;
  r->monitorHorizontal = 1;
  r->monitorLargest = r->monitorBars = r->monitorAmalgamate = 0;
  r->monitorEvery = 6;
  r->reserveMemory = 9;
  r->minLargestBlock = 5;
  r->memoryPadding = 7;
  r->keepOldView = 1;
  r->zoomModeNewView = 0;
  r->toggleButtons = r->setToButtons = 1;
  // The mask has its low 21 bits set, which is the largest valid mask; the range test adds bit 21
  // to go just beyond it.
  r->defaultTicks = {0x1FFFFF, 3, 2, 20, {1, 2, 3}, {4, 5, 6}};
  r->equationFontSize = 36;
  r->formulaWindow = 8;
  r->textWindow = 10;
  r->displayFont = 0;
  r->prefsAccessPassword = 1;
  r->prefsSavePassword = 0;
  r->infoEvery = 5;
  for (uint8_t& show : r->infoShow) show = 0;
  r->showWorkAreas = 0;
  r->workColours[0] = {7, 8, 9};
  r->workColours[1] = {10, 11, 12};
  r->layerPixelSize = r->picturePixelSize = 0;
  r->decorateAfterLoad = 11;
  r->saveDocPassword = r->openDocPassword = 1;
  r->subdividePixels = 0;
  r->abortControl = r->stopAfterPassControl = r->extraWide = 1;
  r->preserveAspect = 1;
  r->equationPadding = 1;
  // Text is switched off while the picture export keeps its default of 1, so the pair remains
  // valid.
  r->exportText = 0;
  r->equationBitmap = 1;
  r->equationBitmapRes = 0;
  r->viewBitmap = 1;
  r->viewBitmapRes = 4;
  r->password = PwHash();
}

// The stream of a record as a file holds it: the version, the redirect byte and the panels.
ByteStream* PlainOf(const PreferencesRecord* r, uint8_t redirect = 0, uint16_t version = PrefsFileVersion) {
  // The caller frees the stream. The version takes bytes 0 and 1 and the redirect byte is byte 2,
  // which is why tests cut at 2 to separate the version from the rest.
  ByteStream* stream = ByteStreamNew(128, 32);
  ByteStreamWriteU16(stream, version);
  ByteStreamWriteU8(stream, redirect);
  PrefsWriteAllFrom(r, stream);
  return stream;
}

// Copies everything the stream holds, whatever its read position, so a partly read stream still
// gives all its bytes.
std::string BytesOf(const ByteStream* stream) {
  return std::string(reinterpret_cast<const char*>(stream->data), stream->length);
}

// The caller frees the stream. Going through std::string lets the bytes contain zeros, since the
// size is passed along and no terminator is looked for.
ByteStream* StreamOf(const std::string& bytes) {
  ByteStream* stream = ByteStreamNew(static_cast<uint32_t>(bytes.size()), 32);
  ByteStreamWriteBytes(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return stream;
}

// The scrambled block of plain bytes.
std::string BlockOf(const std::string& plain) {
  // Scrambling returns a second stream and leaves the first to be freed as well, so both are
  // released once the block has been copied.
  ByteStream* stream = StreamOf(plain);
  ByteStream* scrambled = ScrambleBytes(stream);
  std::string block = BytesOf(scrambled);
  ByteStreamFree(scrambled);
  ByteStreamFree(stream);
  return block;
}

// Puts the length in front, high byte first: 300 is 0x012C and becomes the bytes 01 2C. The length
// is given apart from the block so that a test can claim more bytes than there are. Values above
// 65535 do not fit in the two bytes.
std::string WithLength(const std::string& block, size_t length) {
  return std::string(1, static_cast<char>(length >> 8)) + static_cast<char>(length & 0xFF) + block;
}

// Makes a well-formed file, with a length that agrees with its block. Any damage therefore has to
// be in the plain bytes passed in.
std::string FileOf(const std::string& plain) {
  std::string block = BlockOf(plain);
  return WithLength(block, block.size());
}

// A file of the factory defaults except for one field that tells files apart.
std::string FileWithFontSize(uint16_t size, uint8_t redirect = 0) {
  // Callers pick sizes other than the default of 24, so the size found after loading tells which
  // file was read, or that none was.
  Record rec;
  rec.r.equationFontSize = size;
  ByteStream* plain = PlainOf(&rec.r, redirect);
  std::string file = FileOf(BytesOf(plain));
  ByteStreamFree(plain);
  return file;
}

// A null spec gives an empty string, which lets tests compare "no file kept" like any other path.
// The path text is allocated for the caller, so it is copied before being freed.
std::string PathOf(const FileSpec* desc) {
  if (!desc) return "";
  char* path = FileSpecPathNew(desc);
  std::string text = path;
  MemFree(path);
  return text;
}

// Spells the defaults out as literals. Other tests only compare records with each other, so a
// changed default would pass them and is caught here.
TEST(PreferencesRecord, FactoryDefaults) {
  Record rec;
  const PreferencesRecord& r = rec.r;
  const char* faces[] = {"Times", "Times", "Symbol", "Times", "Times", "Times", "Symbol", "Helvetica"};
  const uint16_t styles[] = {0, 1, 1, 0, 0, 4, 0, 2};
  for (int i = 0; i < PrefFontCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(r.fonts[i].face, faces[i]);
    EXPECT_EQ(r.fonts[i].style, styles[i]);
  }
  const Color16 layers[] = {{0xFFFF, 0, 0}, {0, 0, 0xFFFF}, {0, 0xFFFF, 0}, {0xFFFF, 0, 0xFFFF},
                            {0, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0}, {0, 0, 0}};
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(SameColour(r.layerColours[i], layers[i])) << i;
  EXPECT_TRUE(SameColour(r.workColours[0], {0xFFFF, 0xFFFF, 0}));
  EXPECT_EQ(r.defaultTicks.mask, 0x1F03FFu);
  EXPECT_EQ(r.defaultTicks.tickFontSize, 10);
  EXPECT_EQ(r.viewSize, -2);
  EXPECT_EQ(r.windowSize, 6);
  EXPECT_EQ(r.tickDelay, 5);
  EXPECT_EQ(r.reserveMemory, 3);
  EXPECT_EQ(r.memoryPadding, 3);
  EXPECT_EQ(r.equationFontSize, 24);
  EXPECT_EQ(r.formulaWindow, 9);
  EXPECT_EQ(r.prefsSavePassword, 1);
  EXPECT_EQ(r.prefsAccessPassword, 0);
  // Folds the two flags into one number: text alone gives 0, a picture alone gives 1, both give 1
  // + 2 - 1 = 2, and neither gives -1.
  EXPECT_EQ(r.exportText + 2 * r.exportPicture - 1, 2) << "text and a picture";
  EXPECT_EQ(r.equationBitmapRes, 3);
  EXPECT_EQ(r.viewBitmapRes, 1);
  MemCapabilities capabilities{};
  MemGetCapabilities(&capabilities);
  // The expected value is asked of the running platform, because this default follows whether
  // resource figures are available.
  EXPECT_EQ(r.monitorResources, capabilities.resourceFigures ? 1 : 0);
  EXPECT_TRUE(PasswordHashMatches(&r.password, "")) << "no password";
}

// Writes a record that differs from the defaults nearly everywhere and reads it into one that
// starts with the defaults. A field left out by the writer or the reader would keep its default
// and appear in the differences.
TEST(PreferencesRecord, EveryFieldRoundTrips) {
  Record defaults;
  Record filled;
  FillDistinct(&filled.r);
  std::vector<std::string> changed = Differences(defaults.r, filled.r);
  // The terms are 57 scalars (58 less exportPicture), a face and a style for each of 8 fonts, 7
  // layer colours, 8 infoShow flags, 2 work colours, 6 tick settings and the password, 97 in all.
  // A field added to the comparison needs a new value in FillDistinct and a new count here.
  EXPECT_EQ(changed.size(), 57u + 16u + 7u + 8u + 2u + 6u + 1u) << "every field but exportPicture is changed";
  ByteStream* stream = ByteStreamNew(128, 32);
  PrefsWriteAllFrom(&filled.r, stream);
  Record read;
  PrefsReadAllInto(&read.r, stream);
  EXPECT_FALSE(ByteStreamFailed(stream));
  EXPECT_EQ(ByteStreamBytesLeft(stream), 0u) << "everything written is read";
  EXPECT_EQ(Differences(filled.r, read.r), std::vector<std::string>{});
  EXPECT_TRUE(PasswordHashMatches(&read.r.password, "pw"));
  ByteStreamFree(stream);

  // The export pair's other valid combination.
  filled.r.exportText = 1;
  filled.r.exportPicture = 0;
  stream = ByteStreamNew(128, 32);
  PrefsWriteAllFrom(&filled.r, stream);
  PrefsReadAllInto(&read.r, stream);
  EXPECT_EQ(read.r.exportText, 1);
  EXPECT_EQ(read.r.exportPicture, 0);
  ByteStreamFree(stream);
}

// Spoils one field at a time in an otherwise valid record, writes it, and checks that reading
// replaces just that field. The writer is used to produce the bad bytes, so it must pass invalid
// values through unchanged.
TEST(PreferencesRecord, AValueOutsideItsRangeTakesItsDefault) {
  struct Case {
    const char* field;  // the name Differences gives
    std::function<void(PreferencesRecord*)> spoil;
  };
  // Several fields appear more than once because their valid values have gaps or two ends:
  // tickDelay refuses 6 in the middle and 12 past the end, and viewSize refuses 0, 1, 97 and -8
  // while accepting -2 and 12.
  const std::vector<Case> cases = {
      {"showMonitor", [](PreferencesRecord* r) { r->showMonitor = 2; }},
      {"splashColours", [](PreferencesRecord* r) { r->splashColours = 3; }},
      {"fonts[2].face", [](PreferencesRecord* r) { SetFace(&r->fonts[2], ""); }},
      {"fonts[3].face", [](PreferencesRecord* r) { SetFace(&r->fonts[3], std::string(256, 'f').c_str()); }},
      {"fonts[4].style", [](PreferencesRecord* r) { r->fonts[4].style = 8; }},
      {"tickDelay", [](PreferencesRecord* r) { r->tickDelay = 6; }},  // the separator
      {"tickDelay", [](PreferencesRecord* r) { r->tickDelay = 12; }},
      {"viewSize", [](PreferencesRecord* r) { r->viewSize = 0; }},
      {"viewSize", [](PreferencesRecord* r) { r->viewSize = 1; }},
      {"viewSize", [](PreferencesRecord* r) { r->viewSize = 97; }},
      {"viewSize", [](PreferencesRecord* r) { r->viewSize = -8; }},
      {"windowSize", [](PreferencesRecord* r) { r->windowSize = 7; }},
      {"windowSize", [](PreferencesRecord* r) { r->windowSize = -1; }},
      {"informEvery", [](PreferencesRecord* r) { r->informEvery = 7; }},
      {"monitorEvery", [](PreferencesRecord* r) { r->monitorEvery = 0xFFFF; }},
      {"reserveMemory", [](PreferencesRecord* r) { r->reserveMemory = 10; }},
      {"minLargestBlock", [](PreferencesRecord* r) { r->minLargestBlock = 200; }},
      {"memoryPadding", [](PreferencesRecord* r) { r->memoryPadding = 0x8000; }},
      {"defaultTicks.mask", [](PreferencesRecord* r) { r->defaultTicks.mask |= 1u << 21; }},
      {"defaultTicks.outline", [](PreferencesRecord* r) { r->defaultTicks.outline = 4; }},
      {"defaultTicks.density", [](PreferencesRecord* r) { r->defaultTicks.density = -1; }},
      {"defaultTicks.tickFontSize", [](PreferencesRecord* r) { r->defaultTicks.tickFontSize = 12; }},
      {"equationFontSize", [](PreferencesRecord* r) { r->equationFontSize = 5; }},
      {"equationFontSize", [](PreferencesRecord* r) { r->equationFontSize = 1000; }},
      {"formulaWindow", [](PreferencesRecord* r) { r->formulaWindow = 11; }},
      {"textWindow", [](PreferencesRecord* r) { r->textWindow = -1; }},
      {"infoShow[7]", [](PreferencesRecord* r) { r->infoShow[7] = 0xFF; }},
      {"decorateAfterLoad", [](PreferencesRecord* r) { r->decorateAfterLoad = 6; }},
      {"preserveAspect", [](PreferencesRecord* r) { r->preserveAspect = 2; }},
      {"equationBitmapRes", [](PreferencesRecord* r) { r->equationBitmapRes = 5; }},
      {"viewBitmapRes", [](PreferencesRecord* r) { r->viewBitmapRes = 5; }},
      {"prefsSavePassword", [](PreferencesRecord* r) { r->prefsSavePassword = 3; }},
      {"password", [](PreferencesRecord* r) { r->password.scheme = 7; }},
      {"password", [](PreferencesRecord* r) { r->password.encoded[std::strlen(r->password.encoded) - 1] = '*'; }},
      {"password",
       [](PreferencesRecord* r) {
         // Turns the password into a scheme 1 record with zero rounds. The scheme itself is known,
         // so the refusal has to come from the round count.
         r->password.scheme = PasswordSchemeSha256;
         r->password.iterations = 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Record filled;
    // Filling both records the same way leaves the spoilt field as the one difference between what
    // was meant and what was written.
    FillDistinct(&filled.r);
    Record spoilt;
    FillDistinct(&spoilt.r);
    spoilt.r.password = filled.r.password;
    c.spoil(&spoilt.r);
    ByteStream* stream = ByteStreamNew(128, 32);
    PrefsWriteAllFrom(&spoilt.r, stream);
    Record read;
    PrefsReadAllInto(&read.r, stream);
    EXPECT_FALSE(ByteStreamFailed(stream));
    ByteStreamFree(stream);
    // Only the spoilt field differs from the filled record, and it holds its default.
    EXPECT_EQ(Differences(filled.r, read.r), std::vector<std::string>{c.field});
    Record defaults;
    // The first check shows that the field changed; this one shows that it changed to its default,
    // as its name must be missing from the differences to a fresh record.
    std::vector<std::string> fromDefaults = Differences(defaults.r, read.r);
    EXPECT_EQ(std::count(fromDefaults.begin(), fromDefaults.end(), c.field), 0);
  }
}

// Each flag may be 0 on its own, so a range check per field would accept this record. The reader
// has to judge the pair together and restores both, not just one.
TEST(PreferencesRecord, NeitherExportTakesBothDefaults) {
  Record spoilt;
  spoilt.r.exportText = 0;
  spoilt.r.exportPicture = 0;
  ByteStream* stream = ByteStreamNew(128, 32);
  PrefsWriteAllFrom(&spoilt.r, stream);
  Record read;
  PrefsReadAllInto(&read.r, stream);
  EXPECT_EQ(read.r.exportText, 1);
  EXPECT_EQ(read.r.exportPicture, 1);
  ByteStreamFree(stream);
}

// The bytes of a password record: the scheme, a 16-bit length and the given text.
std::string EncodedRecord(const std::string& text, size_t length) {
  // The length is separate from the text so that it can disagree with it. It is written high byte
  // first, behind the scheme byte: a length of 97 gives the bytes 00 61.
  return std::string(1, static_cast<char>(PasswordSchemeArgon2id)) + static_cast<char>(length >> 8) +
         static_cast<char>(length & 0xFF) + text;
}

// Reads two digits at a time, so "4e20" becomes the bytes 4E 20. A single digit left over at the
// end is ignored.
std::string HexBytes(const char* hex) {
  std::string bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) bytes.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return bytes;
}

// "Open Sesame" as the iterated SHA-256 code wrote it: scheme 1, 20000 rounds, salt and digest.
const std::string kOldPasswordRecord = HexBytes(
    "01" "00004e20" "a0a3a6a9acafb2b5b8bbbec1c4c7cacd"
    "e59a22c14b17c58bdaf205f8ed884fe481911faf4d2726b2c203d84bd504fcbd");

// Joins the same valid panels to password records of many kinds. A damaged record must cost only
// the password: the panels still read back as written, the stream does not fail, and the password
// ends up as none.
TEST(PreferencesRecord, PasswordRecordsOfEachSchemeAndDamagedOnes) {
  Record filled;
  FillDistinct(&filled.r);
  ByteStream* panels = ByteStreamNew(128, 32);
  // Panels are stored from the highest number down to 0. Writing them here without the password
  // lets each case supply its own ending.
  for (int panel = PrefsPanelCount - 1; panel >= 0; --panel) PrefsPanelWriteFrom(panel, &filled.r, panels);
  const std::string panelBytes = BytesOf(panels);
  ByteStreamFree(panels);
  const std::string encoded = PwHash().encoded;
  const std::string libraryRejects = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$!!!!";
  struct Case {
    const char* title;
    std::string record;
    const char* matches;  // the text that matches the password read; "" for none
  };
  // The length cases move one thing at a time: one byte past the end, far past it, the maximum
  // size, and zero. The case cut in its length keeps the scheme and the high byte only. The NUL
  // case replaces one character, so its length is still right and just the content is wrong.
  const std::vector<Case> cases = {
      {"none: the stream ends with the panels", "", ""},
      {"none, as written", std::string(PrefsPasswordRecordBytes, '\0'), ""},
      {"scheme 1 from older files", kOldPasswordRecord, "Open Sesame"},
      {"the library's string", EncodedRecord(encoded, encoded.size()), "pw"},
      {"trailing bytes are left alone", EncodedRecord(encoded, encoded.size()) + "more", "pw"},
      {"a length past the end", EncodedRecord(encoded, encoded.size() + 1), ""},
      {"a length far past the end", EncodedRecord(encoded, 0xFFFF), ""},
      {"a length over the maximum", EncodedRecord(encoded + std::string(200, 'A'), PasswordEncodedBytes), ""},
      {"a length of 0", EncodedRecord(encoded, 0), ""},
      {"a record cut in its length", EncodedRecord("", 0).substr(0, 2), ""},
      {"a NUL inside the string", EncodedRecord(encoded.substr(0, 20) + '\0' + encoded.substr(21), encoded.size()), ""},
      {"a string the library rejects", EncodedRecord(libraryRejects, libraryRejects.size()), ""},
      {"an unknown scheme", std::string(1, '\x07') + kOldPasswordRecord.substr(1), ""},
      {"an unknown scheme, short", "\x07", ""},
      {"scheme 1 cut short", kOldPasswordRecord.substr(0, PrefsPasswordRecordBytes - 1), ""},
  };
  Record expected;
  FillDistinct(&expected.r);
  PasswordHashClear(&expected.r.password);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ByteStream* stream = StreamOf(panelBytes + c.record);
    Record read;
    PrefsReadAllInto(&read.r, stream);
    EXPECT_FALSE(ByteStreamFailed(stream)) << "nothing is read past the end";
    EXPECT_LE(stream->readPos, stream->length);
    // The password is set aside and cleared so that the comparison covers the panels alone; the
    // expected record has had its password cleared too.
    PasswordHash kept = read.r.password;
    PasswordHashClear(&read.r.password);
    EXPECT_EQ(Differences(expected.r, read.r), std::vector<std::string>{}) << "the panels are read as they are";
    EXPECT_TRUE(PasswordHashMatches(&kept, c.matches));
    // A cleared password matches the empty text, so an empty entry here stands for "no password"
    // and the scheme is checked to confirm it.
    if (c.matches[0] == 0) {
      EXPECT_EQ(kept.scheme, PasswordSchemeNone);
    } else {
      EXPECT_FALSE(PasswordHashMatches(&kept, "")) << "a password is needed";
      // Written back, the record is the same bytes.
      read.r.password = kept;
      ByteStream* again = ByteStreamNew(128, 32);
      PrefsPasswordWriteFrom(&read.r, again);
      // The case's record is cut to the length written, because one case has extra bytes behind
      // the record that are not part of it.
      EXPECT_EQ(BytesOf(again), c.record.substr(0, again->length));
      ByteStreamFree(again);
    }
    ByteStreamFree(stream);
  }
}

// Checks fixed tables and calculated choices at chosen indices. The colour part changes the
// program's shared record, not a private one.
TEST(PreferencesValues, TablesAndAccessors) {
  EXPECT_EQ(PrefMemorySize(0), 8192u);
  EXPECT_EQ(PrefMemorySize(9), 524288u);
  EXPECT_EQ(PrefIntervalMs(2), 3000u);
  EXPECT_DOUBLE_EQ(PrefResolutionFactor(3), 4.16666666666667);
  struct Tick {
    uint16_t index;
    int32_t delay;
    int16_t level;
    bool reached;
  };
  // Indices 7, 8 and 11 are tried on both sides of their limits: 8 is reached at level -1 but not
  // at 0, and 11 at 2 but not at 3. Index 6, the separator, is not reached even at the lowest
  // level.
  const Tick ticks[] = {
      {0, 0, 5, true},          {5, -32768, 5, true},  {6, 65536, -32768, false}, {7, 1000, -32767, false},
      {7, 1000, -32768, true},  {8, 1000, -1, true},   {8, 1000, 0, false},       {9, 1000, 0, true},
      {10, 1000, 1, true},      {11, 1000, 2, true},   {11, 1000, 3, false},
  };
  for (const Tick& t : ticks) {
    SCOPED_TRACE(t.index);
    EXPECT_EQ(PrefTickDelayMs(t.index), t.delay);
    EXPECT_EQ(PrefTickStateReached(t.level, t.index), t.reached);
  }
  struct Size {
    uint16_t index;
    int32_t width;
    int32_t height;
  };
  // For a 1024 by 768 space, index 0 is a third of each side and 1 is half. Indices 2 and 3 divide
  // the sides by the square roots of 3 and 2, giving about a third and half of the area. Indices 4
  // to 6 leave fixed margins (1024 - 150 = 874), and 7 fills the space. Indices 8 and 10 have
  // sizes of their own.
  const Size sizes[] = {{0, 341, 256}, {1, 512, 384}, {2, 591, 443}, {3, 724, 543}, {4, 874, 688},
                        {5, 914, 708}, {6, 1004, 738}, {7, 1024, 768}, {8, 200, 120}, {10, 400, 240}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(s.index);
    int32_t w = 0, h = 0;
    PrefSizeChoice(s.index, 1024, 768, &w, &h);
    EXPECT_EQ(w, s.width);
    EXPECT_EQ(h, s.height);
  }
  Color16 colour{};
  PrefsRecord()->layerColours[1] = {1, 2, 3};
  // There are seven layer colours, so 8 wraps round to entry 1. With the flag false, the result is
  // black whatever the entry holds.
  PrefLayerColor(8, true, &colour);
  EXPECT_TRUE(SameColour(colour, {1, 2, 3}));
  PrefLayerColor(8, false, &colour);
  EXPECT_TRUE(SameColour(colour, {0, 0, 0}));
}

// Preferences files in the current folder and in the per-user folder.
class PreferencesFiles : public TempFolders {
 protected:
  // The mark is pushed after the folders are made and popped before they are removed, so temporary
  // pool memory used by a test is bounded by the test.
  void SetUp() override {
    TempFolders::SetUp();
    TempPoolPushMark();
  }
  void TearDown() override {
    TempPoolPopMark();
    TempFolders::TearDown();
  }
  // Creates the folder on demand, which lets a test that never calls this run without a per-user
  // folder.
  void InConfig(const char* name, const std::string& bytes) {
    fs::create_directories(Config());
    WriteFile(Config() / name, bytes);
  }
  // PrefsLoad's answer: the record's distinguishing field and the path of the file it keeps.
  std::pair<uint16_t, std::string> Load() {
    // The caller owns the spec that is returned, so its path is copied into the result before it
    // is freed. The font size is read from the shared record, which the load has filled.
    FileSpec* desc = PrefsLoad();
    std::pair<uint16_t, std::string> result{PrefsRecord()->equationFontSize, PathOf(desc)};
    FileSpecFree(desc);
    return result;
  }
  std::string Here(const char* name) const { return (Current() / name).string(); }
  std::string There(const char* name) const { return (Config() / name).string(); }
};

// Sets up both folders for each case and checks two things: which file's values ended up in the
// record and which file's path was kept. They can differ, as when a redirect leads to a damaged
// file: the values 31 stay from the first file while the path is that of the second.
TEST_F(PreferencesFiles, TheCurrentFolderFirstThenThePerUserFolder) {
  const std::string good30 = FileWithFontSize(30);
  const std::string redirect31 = FileWithFontSize(31, 1);
  const std::string good40 = FileWithFontSize(40);
  // Without its last byte the file is shorter than its length says, so it is refused.
  const std::string damaged = good40.substr(0, good40.size() - 1);
  struct File {
    const char* name;
    std::string bytes;
  };
  struct Case {
    const char* title;
    std::vector<File> here;
    std::vector<File> there;
    uint16_t fontSize;
    std::string kept;
  };
  // The capitals case expects the kept path to end in ".cxr" although the file was written as
  // ".CXR". In the case of two files, the later name is written first, so the order of creation
  // cannot explain the result.
  const std::vector<Case> cases = {
      {"no file anywhere", {}, {}, 24, ""},
      {"a file here", {{"prefs.cxr", good30}}, {}, 30, Here("prefs.cxr")},
      {"a file in the per-user folder only", {}, {{"prefs.cxr", good40}}, 40, There("prefs.cxr")},
      {"here wins", {{"prefs.cxr", good30}}, {{"prefs.cxr", good40}}, 30, Here("prefs.cxr")},
      {"here redirects", {{"prefs.cxr", redirect31}}, {{"prefs.cxr", good40}}, 40, There("prefs.cxr")},
      {"here redirects to nothing", {{"prefs.cxr", redirect31}}, {}, 31, Here("prefs.cxr")},
      {"here redirects to a damaged file", {{"prefs.cxr", redirect31}}, {{"prefs.cxr", damaged}}, 31,
       There("prefs.cxr")},
      {"a damaged file here", {{"prefs.cxr", damaged}}, {{"prefs.cxr", good40}}, 40, There("prefs.cxr")},
      {"a damaged file here and none there", {{"prefs.cxr", damaged}}, {}, 24, Here("prefs.cxr")},
      {"the first file by name", {{"b.cxr", good40}, {"a.cxr", good30}}, {}, 30, Here("a.cxr")},
      {"an extension in capitals", {{"Prefs.CXR", good30}}, {}, 30, Here("Prefs.cxr")},
      {"other kinds are passed over", {{"a.cxs", good40}, {"b.txt", good40}, {"c.cxr", good30}}, {}, 30,
       Here("c.cxr")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Both folders are emptied first, since a file left from the previous case could be found and
    // win.
    fs::remove_all(Config());
    for (const auto& entry : fs::directory_iterator(Current())) fs::remove_all(entry.path());
    for (const File& f : c.here) WriteFile(Current() / f.name, f.bytes);
    for (const File& f : c.there) InConfig(f.name, f.bytes);
    EXPECT_EQ(Load(), std::make_pair(c.fontSize, c.kept));
    // Only the file with size 31 carries the redirect byte, so the flag has to come from the
    // record that was kept and be 0 after a load from elsewhere.
    EXPECT_EQ(PrefsRecord()->redirect, c.fontSize == 31 ? 1 : 0);
  }
  fs::create_directories(Current() / "z.cxr");
  InConfig("prefs.cxr", good40);
  // Removes the files of the last case, whose "c.cxr" would otherwise be loaded, and leaves the
  // folder "z.cxr" as the one candidate here.
  for (const auto& entry : fs::directory_iterator(Current())) {
    if (entry.path().filename() != "z.cxr") fs::remove_all(entry.path());
  }
  EXPECT_EQ(Load(), std::make_pair(uint16_t{40}, There("prefs.cxr"))) << "a folder named like a file is passed over";
}

// Damages the file at each stage: the length, the scrambled block, and the plain bytes inside a
// correct block. Each case is loaded twice, first alone and then with a good file in the per-user
// folder.
TEST_F(PreferencesFiles, DamagedFilesAreRefused) {
  Record rec;
  rec.r.equationFontSize = 30;
  ByteStream* plainStream = PlainOf(&rec.r);
  const std::string plain = BytesOf(plainStream);
  ByteStreamFree(plainStream);
  const std::string block = BlockOf(plain);
  // Changes the lowest bit of one byte and keeps the length right, so the file can be refused only
  // for the contents of its block.
  auto flipped = [&](size_t at) {
    std::string b = block;
    b[at] ^= 0x01;
    return WithLength(b, b.size());
  };
  ByteStream* otherVersion = PlainOf(&rec.r, 0, 203);
  const std::string version203 = BytesOf(otherVersion);
  ByteStreamFree(otherVersion);
  // A plain stream cut inside panel 0 (before the password record), and one whose first face runs past the end.
  const std::string cutShort = plain.substr(0, plain.size() - PrefsPasswordRecordBytes - 2);
  ByteStream* longFace = ByteStreamNew(128, 32);
  ByteStreamWriteU16(longFace, PrefsFileVersion);
  ByteStreamWriteU8(longFace, 0);
  // The panels above 1 are written normally. Panel 1 is then started by hand with three one-byte
  // values and a face length of 65535, followed by just the five bytes of "Times".
  for (int panel = PrefsPanelCount - 1; panel >= 2; --panel) PrefsPanelWriteFrom(panel, &rec.r, longFace);
  for (int i = 0; i < 3; ++i) ByteStreamWriteU8(longFace, 1);
  ByteStreamWriteU16(longFace, 0xFFFF);
  ByteStreamWriteBytes(longFace, "Times", 5);
  const std::string faceTooLong = BytesOf(longFace);
  ByteStreamFree(longFace);
  struct Case {
    const char* title;
    std::string file;
  };
  // Where a case changes the block's size, the length usually follows it, so that the length check
  // cannot be what refuses the file. The short block, for example, has 200 bytes and says 200.
  const std::vector<Case> cases = {
      {"an empty file", ""},
      {"one byte", "\x01"},
      {"shorter than its length says", WithLength(block, block.size() + 1)},
      {"a block shorter than the generator state", WithLength(block.substr(0, 200), 200)},
      {"an odd block", WithLength(block + "x", block.size() + 1)},
      {"a disagreeing pair", flipped(RandomStateSize() + 5)},
      {"the last pair disagrees", flipped(block.size() - 2)},
      {"another version", FileOf(version203)},
      {"a panel cut short", FileOf(cutShort)},
      {"a face longer than the block", FileOf(faceTooLong)},
      {"nothing but a version", FileOf(plain.substr(0, 2))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    fs::remove_all(Config());
    WriteFile(Current() / "prefs.cxr", c.file);
    // The path of the damaged file is kept even though none of its values are used.
    EXPECT_EQ(Load(), std::make_pair(uint16_t{24}, Here("prefs.cxr"))) << "factory defaults";
    InConfig("prefs.cxr", FileWithFontSize(40));
    EXPECT_EQ(Load(), std::make_pair(uint16_t{40}, There("prefs.cxr"))) << "the other folder's file";
  }
  // The same bytes undamaged, and followed by more bytes than the length says, read well.
  fs::remove_all(Config());
  // The length decides where the block ends, so bytes behind it are not part of it and do no harm.
  WriteFile(Current() / "prefs.cxr", WithLength(block, block.size()) + "trailing");
  EXPECT_EQ(Load(), std::make_pair(uint16_t{30}, Here("prefs.cxr")));
}

// Saves the same record twice and checks that the files differ as bytes, hold the same plain
// contents, and load back to the record that was saved.
TEST_F(PreferencesFiles, TwoSavesDifferInBytesButReadBackEqual) {
  PreferencesRecord* record = PrefsRecord();
  PrefsReadAllInto(record, nullptr);
  FillDistinct(record);
  // Set so that the redirect byte is carried through saving and loading. With no file in the
  // per-user folder, the load still ends up with this file.
  record->redirect = 1;
  ByteStream* expected = PrefsSerialize(true);
  const std::string plain = BytesOf(expected).substr(2);  // the file reader stops behind the version
  ByteStreamFree(expected);
  std::vector<std::string> saved;
  for (const char* name : {"one", "two"}) {
    FileKind* kind = FileKindNew(FileKindPreferences);
    // The name is given without an extension; the kind supplies ".cxr", as the path read back
    // below shows.
    FileSpec* desc = FileSpecNew((Current().string() + "/").c_str(), name, kind);
    ASSERT_TRUE(PrefsSaveTo(desc));
    saved.push_back(ReadFile(Current() / (std::string(name) + ".cxr")));
    FileObject* file = FileOpen(desc, &FileModeReadOnly);
    ASSERT_NE(file, nullptr);
    ByteStream* read = PrefsFileRead(file);
    FileClose(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->readPos, 2u);
    EXPECT_EQ(BytesOf(read).substr(2), plain);
    ByteStreamFree(read);
    FileSpecFree(desc);
    FileKindFree(kind);
  }
  EXPECT_NE(saved[0], saved[1]) << "a new generator state at every save";
  EXPECT_EQ(saved[0].size(), saved[1].size());
  EXPECT_EQ(saved[0].find("pw"), std::string::npos);

  // Loading the saved file gives the same record back.
  fs::remove(Current() / "two.cxr");
  Record copy;
  FillDistinct(&copy.r);
  copy.r.password = record->password;
  // The shared record still holds the values that were saved. Going back to the defaults first
  // means that they can return only from the file.
  PrefsReadAllInto(record, nullptr);
  EXPECT_EQ(Load().first, 36);
  EXPECT_EQ(Differences(copy.r, *record), std::vector<std::string>{});
  // Checked on its own because Differences does not compare the redirect byte.
  EXPECT_EQ(record->redirect, 1);
  EXPECT_TRUE(PrefsPasswordMatches("pw"));
  EXPECT_FALSE(PrefsPasswordMatches(""));
}

// Follows a password in the older scheme through load, save and load again, then through being set
// anew. Saving alone cannot upgrade it, since the new hash needs the password's text, which is
// known only when it is set.
TEST_F(PreferencesFiles, AnOldPasswordIsKeptUntilSetAnewAndADamagedOneGivesNone) {
  // A file whose password record is given: the factory defaults with font size 30, then the record.
  auto fileWith = [](const std::string& passwordRecord) {
    Record rec;
    rec.r.equationFontSize = 30;
    ByteStream* plain = PlainOf(&rec.r);
    std::string bytes = BytesOf(plain);
    ByteStreamFree(plain);
    // The defaults have no password, so their record has the fixed size and can be cut from the
    // end and replaced by the given one.
    return FileOf(bytes.substr(0, bytes.size() - PrefsPasswordRecordBytes) + passwordRecord);
  };
  FileKind* kind = FileKindNew(FileKindPreferences);
  FileSpec* desc = FileSpecNew((Current().string() + "/").c_str(), "prefs", kind);
  WriteFile(Current() / "prefs.cxr", fileWith(kOldPasswordRecord));
  EXPECT_EQ(Load().first, 30);
  EXPECT_EQ(PrefsRecord()->password.scheme, PasswordSchemeSha256);
  EXPECT_TRUE(PrefsPasswordMatches("Open Sesame"));
  ASSERT_TRUE(PrefsSaveTo(desc));
  EXPECT_EQ(Load().first, 30);
  EXPECT_EQ(PrefsRecord()->password.scheme, PasswordSchemeSha256) << "saved as it was read";
  EXPECT_TRUE(PrefsPasswordMatches("Open Sesame"));

  ASSERT_TRUE(PrefsPasswordSet("Open Sesame"));
  ASSERT_TRUE(PrefsSaveTo(desc));
  // Clears the password just set in memory, so the new scheme seen below must have come from the
  // file.
  PrefsReadAllInto(PrefsRecord(), nullptr);
  EXPECT_EQ(Load().first, 30);
  EXPECT_EQ(PrefsRecord()->password.scheme, PasswordSchemeArgon2id) << "upgraded when set";
  EXPECT_TRUE(PrefsPasswordMatches("Open Sesame"));
  EXPECT_FALSE(PrefsPasswordMatches("open sesame"));
  EXPECT_EQ(ReadFile(Current() / "prefs.cxr").find("argon2"), std::string::npos) << "the file is scrambled";

  const std::string encoded = PwHash().encoded;
  // The claimed length is one more than the text that follows, so the password record is refused
  // while the file as a whole is still accepted.
  WriteFile(Current() / "prefs.cxr", fileWith(EncodedRecord(encoded, encoded.size() + 1)));
  EXPECT_EQ(Load().first, 30) << "the other fields are read";
  EXPECT_TRUE(PrefsPasswordMatches(""));
  FileSpecFree(desc);
  FileKindFree(kind);
}

// These are globals because the drawing hook is a lambda without captures and has no other way to
// reach the counters or the kit's own hooks.
int gFailures = 0;
std::string gFailureText;
WindowControlHooks gKitHooks;

// The kit on the headless display, with a spy on its drawing that notes each alert message drawn.
struct AlertSpy {
  AlertSpy() {
    // Started again with the kit, whatever an earlier test started.
    PlatformShutdown();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    // A fake clock with a fixed start makes timing in the headless run independent of real time.
    HostClockUseFake(100000);
    HostWindowServerReset();
    HostHeadlessStart(800, 600);
    ControlKitInstall();
    PlatformStartup(nullptr, nullptr, "", 1);
    // The hooks are copied only after the kit is installed and the platform started, so the spy
    // begins with the kit's full set and replaces just the drawing.
    gKitHooks = WindowControls();
    spy = gKitHooks;
    spy.draw = [](ControlRecord* c) {
      // Alert messages are drawn as caption boxes, so each drawing of one counts and its text is
      // kept. The count is of drawings, not of alerts. The kit's drawing still runs for all
      // controls.
      if (c->cls == CaptionBox) {
        ++gFailures;
        gFailureText = static_cast<CaptionBoxData*>(c->classData)->text;
      }
      gKitHooks.draw(c);
    };
    WindowSetControlHooks(&spy);
  }
  ~AlertSpy() {
    // The kit's own hooks go back before the shutdown, so nothing drawn or closed during it passes
    // through the spy, which is about to disappear.
    WindowSetControlHooks(&gKitHooks);
    PlatformShutdown();
    // The spy is a local of the test and is destroyed before TearDown, so the mark pushed by the
    // fixture is still there to free back to.
    TempPoolFreeToMark();
    MainPortResetForTest();
    PlatformStartupResetForTest();
    WindowSetControlHooks(nullptr);
    HostWindowServerReset();
    HostClockUseReal();
  }
  WindowControlHooks spy;
};

// Tries saves that must succeed and saves that must fail. A failure has to return false and draw
// its message once; a success draws none and leaves a file that can be read.
TEST_F(PreferencesFiles, ASaveWritesTheFileAnewOrReportsItsFailure) {
  AlertSpy alerts;
  PrefsReadAllInto(PrefsRecord(), nullptr);
  FileKind* kind = FileKindNew(FileKindPreferences);
  struct Case {
    const char* title;
    std::string directory;
    const char* name;
    std::function<void()> before;
    bool saved;
  };
  const std::string here = Current().string() + "/";
  // The per-user folder does not exist yet and is made by the save, while any other missing folder
  // is an error. In the last case a folder already has the file's full name, so no file can be
  // opened there.
  const std::vector<Case> cases = {
      {"a new file", here, "new", [] {}, true},
      {"a longer file is cut to the new length",
       here, "long", [this] { WriteFile(Current() / "long.cxr", std::string(5000, 'x')); }, true},
      {"into the per-user folder, made for it", Config().string() + "/", "prefs", [] {}, true},
      {"into a missing folder", here + "missing/", "prefs", [] {}, false},
      {"over a folder", here, "folder", [this] { fs::create_directories(Current() / "folder.cxr"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    gFailures = 0;
    gFailureText.clear();
    c.before();
    FileSpec* desc = FileSpecNew(c.directory.c_str(), c.name, kind);
    // A failure waits in its alert until Return answers it.
    HostHeadlessKey(HostVkReturn, true, 50);
    // Both key events are queued before the save, because the call does not return while its alert
    // is open and the test could not answer it afterwards.
    HostHeadlessKey(HostVkReturn, false, 50);
    EXPECT_EQ(PrefsSaveTo(desc), c.saved);
    EXPECT_EQ(gFailures, c.saved ? 0 : 1);
    EXPECT_EQ(gFailureText, c.saved ? "" : "The preferences file could not be saved.");
    // The alert must be gone by the time the save returns.
    EXPECT_EQ(WindowModalWindow(), nullptr);
    HostHeadlessReset();
    if (c.saved) {
      std::string bytes = ReadFile(c.directory + c.name + ".cxr");
      ASSERT_GE(bytes.size(), 2u);
      // Reads the length high byte first. The casts to an unsigned byte matter where char is
      // signed: 0xC8 would otherwise become negative and spoil the sum. The bytes 01 2C give 300,
      // so the file should have 302 bytes.
      size_t length = (static_cast<uint8_t>(bytes[0]) << 8) | static_cast<uint8_t>(bytes[1]);
      EXPECT_EQ(bytes.size(), 2 + length) << "nothing of an older file is left behind";
      FileObject* file = FileOpen(desc, &FileModeReadOnly);
      ASSERT_NE(file, nullptr);
      ByteStream* read = PrefsFileRead(file);
      EXPECT_NE(read, nullptr);
      ByteStreamFree(read);
      FileClose(file);
    }
    FileSpecFree(desc);
  }
  FileKindFree(kind);
}

// A scrambled file carries a generator state of its own. Loading must not leave that state in the
// program's generator, or the random numbers that follow would depend on the preferences file.
TEST_F(PreferencesFiles, LoadingLeavesTheProgramsGeneratorAlone) {
  WriteFile(Current() / "prefs.cxr", FileWithFontSize(30));
  uint8_t* state = RandomGetState();
  // The state is copied into a string before the load, because the pointer may lead to memory that
  // the load or the next call changes.
  std::string before(reinterpret_cast<char*>(state), RandomStateSize());
  EXPECT_EQ(Load().first, 30);
  state = RandomGetState();
  EXPECT_EQ(std::string(reinterpret_cast<char*>(state), RandomStateSize()), before);
}

// Starts up twice, with the file and then without it. The second call must drop the spec and the
// values of the first, leaving a null spec and the default font size.
TEST_F(PreferencesFiles, InitKeepsTheFileItRead) {
  WriteFile(Current() / "prefs.cxr", FileWithFontSize(30));
  PrefsInit();
  EXPECT_EQ(PathOf(PrefsFileSpec()), Here("prefs.cxr"));
  EXPECT_EQ(FileKindIndex(PrefsFileKind()), FileKindPreferences);
  fs::remove(Current() / "prefs.cxr");
  PrefsInit();
  EXPECT_EQ(PrefsFileSpec(), nullptr);
  EXPECT_EQ(PrefsRecord()->equationFontSize, 24);
}

}  // namespace
