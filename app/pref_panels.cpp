/*
 * Defines the defaults, accepted values and stream layout of each preferences panel, and reads and
 * writes them through tables. A panel is a list of Field entries, and one pair of routines walks
 * the list, choosing by FieldKind how a value is stored. Reading first gives every field its
 * default and then replaces it with the stream's value if that is allowed, so a refused value
 * leaves the default. The whole record is streamed from the last panel to the first with the
 * password at the end. No names or tags are written, so reader and writer depend on identical
 * field and panel order.
 */
#include "app/pref_panels.h"

#include <cstddef>
#include <cstring>

#include "app/pref_values.h"
#include "platform/containers/byte_stream.h"
#include "platform/memory/memory_status.h"
#include "platform/text/str.h"

namespace {

// How a field is stored in a panel's record and which values it takes.
enum class FieldKind : uint8_t {
  Flag,       // byte field and byte in the stream, 0 or 1
  FlagWide,   // byte field, 16-bit unsigned in the stream, 0 or 1
  Unsigned,   // 16-bit unsigned field and stream value, low to high except `hole`
  Signed,     // 16-bit signed field and stream value, low to high
  SignedWide, // 16-bit signed field, 16-bit unsigned in the stream, low to high
  ViewSize,   // 16-bit signed: -7 to -1 (monitor dependent) or 2 to 96 (32-pixel steps)
  Colour,     // Color16, three 16-bit unsigned; every value is valid; fallback indexes kColours
  Fonts,      // the eight {face, style} pairs
  Ticks,      // the default ViewTickSettings
};

// Describes one field by its byte offset in PreferencesRecord. The meaning of low, high and
// fallback depends on the kind: Colour uses fallback as a palette index, ViewSize ignores the
// range, and Fonts and Ticks use none of the three.
struct Field {
  FieldKind kind;
  uint16_t offset;
  int32_t low;
  int32_t high;
  int32_t fallback;
  int32_t hole;  // a value inside low..high that is not allowed (a pop-up separator), or kNoHole
};

// Lies outside everything a 16-bit value can hold, so the test against the hole cannot match by
// accident.
constexpr int32_t kNoHole = -100000;
constexpr int32_t kFromMemorySource = -1;  // monitorResources: 1 when the memory source reports resources

// Longer names in a stream are skipped and the default face stays.
constexpr uint32_t kFaceMaxLength = 255;
constexpr int32_t kViewSizeMonitorLow = PrefViewSizeMonitorLow;
constexpr int32_t kViewSizeMonitorHigh = PrefViewSizeMonitorHigh;
constexpr int32_t kViewSizeLow = PrefViewSizeLow;
constexpr int32_t kViewSizeHigh = PrefViewSizeHigh;
constexpr int32_t kEquationFontSizeLow = 6;
constexpr int32_t kEquationFontSizeHigh = 999;
// The sizes accepted from a stream; the list has gaps, so a plain range test would not do.
constexpr uint16_t kTickFontSizes[] = {2, 4, 6, 8, 10, 13, 16, 20};

// Positions in kColours, used as the fallback of Colour fields. Both lists must keep the same
// order: kCyan is 4 and picks {0, 0xFFFF, 0xFFFF}.
enum ColourIndex : int32_t { kRed, kBlue, kGreen, kMagenta, kCyan, kYellow, kBlack };
constexpr Color16 kColours[] = {{0xFFFF, 0, 0},      {0, 0, 0xFFFF},      {0, 0xFFFF, 0},     {0xFFFF, 0, 0xFFFF},
                                {0, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0}, {0, 0, 0}};

struct DefaultFont {
  const char* face;
  uint16_t style;
};
// One entry per font slot, in the order of the style names shown in the Equations panel: slot 5,
// "Bold Operator", is bold Times.
constexpr DefaultFont kDefaultFonts[PrefFontCount] = {
    {"Times", 0}, {"Times", PrefStyleItalic}, {"Symbol", PrefStyleItalic}, {"Times", 0},
    {"Times", 0}, {"Times", PrefStyleBold},   {"Symbol", 0},               {"Helvetica", PrefStyleOutline}};

constexpr ViewTickSettings kDefaultTicks{0x1F03FF, 0, 0, 10, {0, 0, 0}, {0, 0, 0}};

// Offsets are narrowed to 16 bits, so the record has to stay below 64 KB.
#define AT(member) static_cast<uint16_t>(offsetof(PreferencesRecord, member))

constexpr Field Flag(uint16_t offset, int32_t fallback) { return {FieldKind::Flag, offset, 0, 1, fallback, kNoHole}; }
// Takes the number of items and not the last index: 12 choices allow 0 to 11, less the hole if one
// is given.
constexpr Field Index(uint16_t offset, int32_t count, int32_t fallback, int32_t hole = kNoHole) {
  return {FieldKind::Unsigned, offset, 0, count - 1, fallback, hole};
}
constexpr Field Paint(uint16_t offset, int32_t colour) { return {FieldKind::Colour, offset, 0, 0, colour, kNoHole}; }
// For kinds whose readers do their own checking, so no range is given.
constexpr Field Whole(FieldKind kind, uint16_t offset) { return {kind, offset, 0, 0, 0, kNoHole}; }

// Offset of element i of a colour array. A colour is three 16-bit values, so element 2 starts 12
// bytes after element 0.
constexpr uint16_t Colour(uint16_t offset, int32_t i) {
  return static_cast<uint16_t>(offset + i * static_cast<int32_t>(sizeof(Color16)));
}
constexpr uint16_t Byte(uint16_t offset, int32_t i) { return static_cast<uint16_t>(offset + i); }

// The panel records, field by field in stream order.
constexpr Field kGeneral[] = {
    Flag(AT(showMonitor), 1), Index(AT(splashColours), PrefSplashCount, 1), Flag(AT(warnFonts), 1),
    Flag(AT(warnVideo), 1),   Flag(AT(warnPrinter), 1),
};
// The fonts take a varying number of bytes, since face names differ in length, so the fields after
// them have no fixed position in the stream.
constexpr Field kEquations[] = {
    Flag(AT(easyButtons), 1), Flag(AT(sizeSlider), 0),      Flag(AT(teleprompter), 1),
    Whole(FieldKind::Fonts, AT(fonts)), Flag(AT(preciseLayout), 1),
};
// The order is that of the stream, not of the tabs. Moving, adding or removing an entry changes
// how existing data is read from that point on, in this panel and in those that follow.
constexpr Field kViews[] = {
    Index(AT(tickDelay), PrefTickDelayCount, 5, PrefTickDelaySeparator),
    Flag(AT(viewColour), 1),
    Paint(Colour(AT(layerColours), 0), kRed),
    Paint(Colour(AT(layerColours), 1), kBlue),
    Paint(Colour(AT(layerColours), 2), kGreen),
    Paint(Colour(AT(layerColours), 3), kMagenta),
    Paint(Colour(AT(layerColours), 4), kCyan),
    Paint(Colour(AT(layerColours), 5), kYellow),
    Paint(Colour(AT(layerColours), 6), kBlack),
    Flag(AT(blend), 0),
    {FieldKind::ViewSize, AT(viewSize), 0, 0, -2, kNoHole},
    {FieldKind::Signed, AT(windowSize), 0, PrefMonitorSizeCount - 1, 6, kNoHole},
    Index(AT(informEvery), PrefIntervalCount, 2),
    Flag(AT(perturbBounds), 1),
};
constexpr Field kZoom[] = {Flag(AT(keepOldView), 0), Flag(AT(zoomModeNewView), 1)};
constexpr Field kTicks[] = {Flag(AT(toggleButtons), 0), Flag(AT(setToButtons), 0),
                            Whole(FieldKind::Ticks, AT(defaultTicks))};
// The eight infoShow flags follow the order of the names in the Information panel, so flag 0 is
// "Region count".
constexpr Field kInformation[] = {
    Index(AT(infoEvery), PrefIntervalCount, 1),
    Flag(Byte(AT(infoShow), 0), 1),
    Flag(Byte(AT(infoShow), 1), 1),
    Flag(Byte(AT(infoShow), 2), 1),
    Flag(Byte(AT(infoShow), 3), 1),
    Flag(Byte(AT(infoShow), 4), 1),
    Flag(Byte(AT(infoShow), 5), 1),
    Flag(Byte(AT(infoShow), 6), 1),
    Flag(Byte(AT(infoShow), 7), 1),
    Flag(AT(showWorkAreas), 1),
    Paint(Colour(AT(workColours), 0), kYellow),
    Paint(Colour(AT(workColours), 1), kYellow),
    Flag(AT(layerPixelSize), 1),
    Flag(AT(picturePixelSize), 1),
};
// SignedWide reads an unsigned value, so 0xFFFF arrives as 65535 and fails the upper limit instead
// of turning into -1.
constexpr Field kDrawing[] = {
    {FieldKind::SignedWide, AT(formulaWindow), 0, PrefSizeChoiceCount - 1, 9, kNoHole},
    {FieldKind::SignedWide, AT(textWindow), 0, PrefSizeChoiceCount - 1, 9, kNoHole},
    Flag(AT(displayFont), 1),
};
constexpr Field kPage[] = {
    {FieldKind::Unsigned, AT(equationFontSize), kEquationFontSizeLow, kEquationFontSizeHigh, 24, kNoHole}};
// preserveAspect is a byte in the record but takes two bytes in the stream, unlike the other flags
// here. The last entry therefore cannot become a plain Flag without changing the layout.
constexpr Field kClipboard[] = {
    Flag(AT(equationPadding), 0),
    Flag(AT(exportText), 1),
    Flag(AT(exportPicture), 1),
    Flag(AT(equationBitmap), 0),
    Index(AT(equationBitmapRes), PrefResolutionCount, 3),
    Flag(AT(viewBitmap), 0),
    Index(AT(viewBitmapRes), PrefResolutionCount, 1),
    {FieldKind::FlagWide, AT(preserveAspect), 0, 1, 0, kNoHole},
};
constexpr Field kFiles[] = {
    Index(AT(decorateAfterLoad), PrefTickDelayCount, 1, PrefTickDelaySeparator),
    Flag(AT(openDocPassword), 0),
    Flag(AT(saveDocPassword), 0),
};
// The nearest-neighbour box of the Math panel has no entry because nothing is stored for it.
constexpr Field kMath[] = {Flag(AT(extraWide), 0), Flag(AT(subdividePixels), 1), Flag(AT(abortControl), 0),
                           Flag(AT(stopAfterPassControl), 0)};
constexpr Field kAccess[] = {Flag(AT(prefsAccessPassword), 0), Flag(AT(prefsSavePassword), 1)};
// monitorResources has no fixed default: its fallback is a marker that FlagFallback resolves on
// the running machine.
constexpr Field kMemory[] = {
    Flag(AT(monitorResizable), 0),
    Flag(AT(monitorStack), 0),
    Flag(AT(monitorResources), kFromMemorySource),
    Flag(AT(monitorLabels), 1),
    Flag(AT(monitorNumbers), 1),
    Flag(AT(monitorHorizontal), 0),
    Flag(AT(monitorBars), 1),
    Flag(AT(monitorLargest), 1),
    Flag(AT(monitorAmalgamate), 1),
    Index(AT(monitorEvery), PrefIntervalCount, 2),
    Index(AT(reserveMemory), PrefMemorySizeCount, 3),
    Index(AT(minLargestBlock), PrefMemorySizeCount, 0),
    Index(AT(memoryPadding), PrefMemorySizeCount, 3),
};

#undef AT

// Clipboard: "Export to clipboard as" offers text, a picture or both; neither is not a choice.
void CheckExportPair(PreferencesRecord* record) {
  // Each flag may be 0 by itself, so the range tests let the pair through. Both are then set to 1,
  // which is also their default.
  if (record->exportText == 0 && record->exportPicture == 0) {
    record->exportText = 1;
    record->exportPicture = 1;
  }
}

// Pairs a panel's field list with its optional rule between fields.
struct PanelRecord {
  const Field* fields;
  uint16_t count;
  void (*check)(PreferencesRecord* record);  // a rule between fields, after they were read; may be null
};

// The count comes from the array type, so it follows the table when entries are added or removed.
template <size_t N>
constexpr PanelRecord Panel(const Field (&fields)[N], void (*check)(PreferencesRecord*) = nullptr) {
  return {fields, static_cast<uint16_t>(N), check};
}

// Indexed by panel number; the order must agree with PrefsPanels below and with the window slots.
const PanelRecord kPanels[PrefsPanelCount] = {
    Panel(kGeneral), Panel(kEquations), Panel(kViews),     Panel(kZoom),
    Panel(kTicks),   Panel(kInformation), Panel(kDrawing), Panel(kPage),
    Panel(kClipboard, CheckExportPair), Panel(kFiles), Panel(kMath), Panel(kAccess),
    Panel(kMemory),
};

// Nothing checks that T fits the field: the kind in the table decides T, so a wrong kind would
// read or overwrite neighbouring fields.
template <typename T>
T* At(PreferencesRecord* record, uint16_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(record) + offset);
}
template <typename T>
const T* At(const PreferencesRecord* record, uint16_t offset) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(record) + offset);
}

// Takes a 32-bit value so that signed and unsigned 16-bit inputs both compare without wrapping.
bool InRange(const Field& field, int32_t value) {
  return value >= field.low && value <= field.high && value != field.hole;
}

// Two separate ranges: -7 to -1 and 2 to 96. The values 0 and 1 between them are refused, as is
// -8.
bool IsViewSize(int32_t value) {
  return (value >= kViewSizeMonitorLow && value <= kViewSizeMonitorHigh) ||
         (value >= kViewSizeLow && value <= kViewSizeHigh);
}

bool IsTickFontSize(int32_t value) {
  for (uint16_t size : kTickFontSizes) {
    if (value == size) return true;
  }
  return false;
}

// Frees the old face first, so the new one must not point into it. The record's faces must also be
// initialised before the first read, or a stray pointer would be freed.
void SetFace(PrefFont* font, const char* face) {
  StrFree(font->face);
  font->face = StrDuplicate(face);
}

// Asks the memory source when the fallback is the marker -1; other fallbacks are returned as they
// are.
uint8_t FlagFallback(int32_t fallback) {
  if (fallback != kFromMemorySource) return static_cast<uint8_t>(fallback);
  MemCapabilities capabilities{};
  MemGetCapabilities(&capabilities);
  return capabilities.resourceFigures ? 1 : 0;
}

void SetDefault(const Field& field, PreferencesRecord* record) {
  switch (field.kind) {
    case FieldKind::Flag:
    case FieldKind::FlagWide: *At<uint8_t>(record, field.offset) = FlagFallback(field.fallback); break;
    case FieldKind::Unsigned: *At<uint16_t>(record, field.offset) = static_cast<uint16_t>(field.fallback); break;
    case FieldKind::Signed:
    case FieldKind::SignedWide:
    case FieldKind::ViewSize: *At<int16_t>(record, field.offset) = static_cast<int16_t>(field.fallback); break;
    // The fallback is an index into the palette here, not a colour value.
    case FieldKind::Colour: *At<Color16>(record, field.offset) = kColours[field.fallback]; break;
    case FieldKind::Fonts:
      for (uint16_t i = 0; i < PrefFontCount; ++i) {
        PrefFont* font = &At<PrefFont>(record, field.offset)[i];
        SetFace(font, kDefaultFonts[i].face);
        font->style = kDefaultFonts[i].style;
      }
      break;
    case FieldKind::Ticks: *At<ViewTickSettings>(record, field.offset) = kDefaultTicks; break;
  }
}

Color16 ReadColour(ByteStream* stream) {
  Color16 colour;
  colour.red = ByteStreamReadU16(stream);
  colour.green = ByteStreamReadU16(stream);
  colour.blue = ByteStreamReadU16(stream);
  return colour;
}

// Must keep the order red, green, blue that ReadColour expects.
void WriteColour(ByteStream* stream, const Color16& colour) {
  ByteStreamWriteU16(stream, colour.red);
  ByteStreamWriteU16(stream, colour.green);
  ByteStreamWriteU16(stream, colour.blue);
}

// A face name of 1 to kFaceMaxLength bytes without a NUL replaces the default; the style takes bits 1, 2, 4.
void ReadFonts(PrefFont* fonts, ByteStream* stream) {
  for (uint16_t i = 0; i < PrefFontCount; ++i) {
    // Length, name and style are all consumed before anything is judged, so a refused name still
    // leaves the stream at the next pair.
    uint16_t length = ByteStreamReadU16(stream);
    const uint8_t* bytes = ByteStreamReadInPlace(stream, length);
    uint16_t style = ByteStreamReadU16(stream);
    // Tested before the bytes are used. Fonts already read keep their values, and the rest keep
    // the defaults set earlier.
    if (ByteStreamFailed(stream)) return;
    // A name of 300 bytes, an empty one or one with a NUL inside leaves the default face; the
    // style that follows is still considered.
    if (length >= 1 && length <= kFaceMaxLength && !std::memchr(bytes, 0, length)) {
      StrFree(fonts[i].face);
      // The bytes lie in the stream without a terminator, so the copy is made by length.
      fonts[i].face = StrDuplicateN(reinterpret_cast<const char*>(bytes), length);
    }
    // The three bits add up to 7; a larger value has unknown bits and is dropped whole.
    if (style <= (PrefStyleItalic | PrefStyleOutline | PrefStyleBold)) fonts[i].style = style;
  }
}

// Writes the length without a terminator, the form ReadFonts takes.
void WriteFonts(const PrefFont* fonts, ByteStream* stream) {
  for (uint16_t i = 0; i < PrefFontCount; ++i) {
    uint16_t length = static_cast<uint16_t>(StrLength(fonts[i].face));
    ByteStreamWriteU16(stream, length);
    ByteStreamWriteBytes(stream, fonts[i].face, length);
    ByteStreamWriteU16(stream, fonts[i].style);
  }
}

// Reads all 22 bytes first and then judges each value on its own, so one bad value neither shifts
// the stream nor spoils the others. A font size of 11, for example, leaves the default size while
// a valid mask is still taken.
void ReadTicks(ViewTickSettings* ticks, ByteStream* stream) {
  uint32_t mask = ByteStreamReadU32(stream);
  int16_t outline = static_cast<int16_t>(ByteStreamReadU16(stream));
  int16_t density = static_cast<int16_t>(ByteStreamReadU16(stream));
  int16_t size = static_cast<int16_t>(ByteStreamReadU16(stream));
  Color16 colour = ReadColour(stream);
  Color16 mono = ReadColour(stream);
  // A mask with any bit outside the known decorations is refused as a whole, not trimmed to the
  // known ones.
  if ((mask & ~AxesDecorationBits) == 0) ticks->mask = mask;
  if (outline >= 0 && outline <= 3) ticks->outline = outline;
  if (density >= 0 && density <= 2) ticks->density = density;
  if (IsTickFontSize(size)) ticks->tickFontSize = size;
  ticks->colour = colour;
  ticks->mono = mono;
}

void WriteTicks(const ViewTickSettings* ticks, ByteStream* stream) {
  ByteStreamWriteU32(stream, ticks->mask);
  ByteStreamWriteU16(stream, static_cast<uint16_t>(ticks->outline));
  ByteStreamWriteU16(stream, static_cast<uint16_t>(ticks->density));
  ByteStreamWriteU16(stream, static_cast<uint16_t>(ticks->tickFontSize));
  WriteColour(stream, ticks->colour);
  WriteColour(stream, ticks->mono);
}

// The value is taken from the stream before it is tested, so a refused one still moves the
// position past it and the next field starts in the right place.
void ReadField(const Field& field, PreferencesRecord* record, ByteStream* stream) {
  switch (field.kind) {
    case FieldKind::Flag: {
      uint8_t value = ByteStreamReadU8(stream);
      // A byte of 2 is not turned into 1; it is refused and the default stays.
      if (InRange(field, value)) *At<uint8_t>(record, field.offset) = value;
      break;
    }
    case FieldKind::FlagWide: {
      uint16_t value = ByteStreamReadU16(stream);
      if (InRange(field, value)) *At<uint8_t>(record, field.offset) = static_cast<uint8_t>(value);
      break;
    }
    case FieldKind::Unsigned: {
      uint16_t value = ByteStreamReadU16(stream);
      if (InRange(field, value)) *At<uint16_t>(record, field.offset) = value;
      break;
    }
    case FieldKind::Signed: {
      int16_t value = ByteStreamReadI16(stream);
      if (InRange(field, value)) *At<int16_t>(record, field.offset) = value;
      break;
    }
    case FieldKind::SignedWide: {
      uint16_t value = ByteStreamReadU16(stream);
      if (InRange(field, value)) *At<int16_t>(record, field.offset) = static_cast<int16_t>(value);
      break;
    }
    case FieldKind::ViewSize: {
      int16_t value = ByteStreamReadI16(stream);
      if (IsViewSize(value)) *At<int16_t>(record, field.offset) = value;
      break;
    }
    case FieldKind::Colour: *At<Color16>(record, field.offset) = ReadColour(stream); break;
    case FieldKind::Fonts: ReadFonts(At<PrefFont>(record, field.offset), stream); break;
    case FieldKind::Ticks: ReadTicks(At<ViewTickSettings>(record, field.offset), stream); break;
  }
}

// Each case must write the same width that ReadField takes for that kind. Values go out as they
// stand, with range checks left to the reader.
void WriteField(const Field& field, const PreferencesRecord* record, ByteStream* stream) {
  switch (field.kind) {
    case FieldKind::Flag: ByteStreamWriteU8(stream, *At<uint8_t>(record, field.offset)); break;
    case FieldKind::FlagWide: ByteStreamWriteU16(stream, *At<uint8_t>(record, field.offset)); break;
    case FieldKind::Unsigned: ByteStreamWriteU16(stream, *At<uint16_t>(record, field.offset)); break;
    case FieldKind::Signed:
    case FieldKind::ViewSize: ByteStreamWriteI16(stream, *At<int16_t>(record, field.offset)); break;
    case FieldKind::SignedWide:
      ByteStreamWriteU16(stream, static_cast<uint16_t>(*At<int16_t>(record, field.offset)));
      break;
    case FieldKind::Colour: WriteColour(stream, *At<Color16>(record, field.offset)); break;
    case FieldKind::Fonts: WriteFonts(At<PrefFont>(record, field.offset), stream); break;
    case FieldKind::Ticks: WriteTicks(At<ViewTickSettings>(record, field.offset), stream); break;
  }
}

// The descriptor's read function receives only a stream, so the panel number is fixed at compile
// time; each number gives a separate function.
template <uint16_t P>
void ReadPanel(ByteStream* stream) {
  PrefsPanelReadInto(P, PrefsRecord(), stream);
}
template <uint16_t P>
void WritePanel(ByteStream* stream) {
  PrefsPanelWriteFrom(P, PrefsRecord(), stream);
}

// The five null slots belong to the window: PrefsPanelsInstallWindowSlots fills them, so reading
// and writing work without any window code having run.
constexpr PreferencesPanel Descriptor(const char* name, void (*read)(ByteStream*), void (*write)(ByteStream*),
                                      uint16_t tabCount) {
  return {name, nullptr, nullptr, read, write, tabCount, nullptr, nullptr, nullptr};
}

}  // namespace

// The template number of each row must equal its position, and the last argument is the number of
// tabs that panel's buildTab handles. The tab names table has room for at most five per panel.
PreferencesPanel PrefsPanels[PrefsPanelCount] = {
    Descriptor("General", ReadPanel<0>, WritePanel<0>, 2),
    Descriptor("Equations", ReadPanel<1>, WritePanel<1>, 3),
    Descriptor("Views", ReadPanel<2>, WritePanel<2>, 5),
    Descriptor("Zoom", ReadPanel<3>, WritePanel<3>, 0),
    Descriptor("Ticks", ReadPanel<4>, WritePanel<4>, 2),
    Descriptor("Information", ReadPanel<5>, WritePanel<5>, 5),
    Descriptor("Drawing", ReadPanel<6>, WritePanel<6>, 2),
    Descriptor("Page", ReadPanel<7>, WritePanel<7>, 0),
    Descriptor("Clipboard", ReadPanel<8>, WritePanel<8>, 3),
    Descriptor("Files", ReadPanel<9>, WritePanel<9>, 2),
    Descriptor("Math", ReadPanel<10>, WritePanel<10>, 2),
    Descriptor("Access", ReadPanel<11>, WritePanel<11>, 0),
    Descriptor("Memory", ReadPanel<12>, WritePanel<12>, 3),
};

// With a null stream the record gets the plain defaults and the rule between fields is not run.
// With one, the rule runs last because it needs all fields in place. The panel number is used as
// an index unchecked and must be below PrefsPanelCount.
void PrefsPanelReadInto(uint16_t panel, PreferencesRecord* record, ByteStream* stream) {
  const PanelRecord& fields = kPanels[panel];
  for (uint16_t i = 0; i < fields.count; ++i) SetDefault(fields.fields[i], record);
  if (!stream) return;
  for (uint16_t i = 0; i < fields.count; ++i) ReadField(fields.fields[i], record, stream);
  if (fields.check) fields.check(record);
}

void PrefsPanelWriteFrom(uint16_t panel, const PreferencesRecord* record, ByteStream* stream) {
  const PanelRecord& fields = kPanels[panel];
  for (uint16_t i = 0; i < fields.count; ++i) WriteField(fields.fields[i], record, stream);
}

void PrefsPasswordReadInto(PreferencesRecord* record, ByteStream* stream) {
  // Clearing comes first, so each early return below leaves the record with no password set.
  PasswordHashClear(&record->password);
  if (!stream || ByteStreamBytesLeft(stream) == 0) return;
  // Every length is checked against the bytes left before it is read, so nothing is read past the end.
  PasswordHash hash{};
  // Looks at the scheme byte without consuming it, because the scheme decides how many bytes must
  // be left before reading starts.
  uint8_t scheme = stream->data[stream->readPos];
  if (scheme == PasswordSchemeArgon2id) {
    if (ByteStreamBytesLeft(stream) < PrefsPasswordEncodedHeaderBytes) return;
    hash.scheme = ByteStreamReadU8(stream);
    uint16_t length = ByteStreamReadU16(stream);
    // The length must stay below the buffer size, so at least one zero byte of the cleared buffer
    // remains after the text as its terminator.
    if (length == 0 || length >= PasswordEncodedBytes || length > ByteStreamBytesLeft(stream)) return;
    ByteStreamReadBytes(stream, hash.encoded, length);
  } else {
    // The other schemes share one fixed layout, so a single test covers scheme, iterations, salt
    // and digest.
    if (ByteStreamBytesLeft(stream) < PrefsPasswordRecordBytes) return;
    hash.scheme = ByteStreamReadU8(stream);
    hash.iterations = ByteStreamReadU32(stream);
    ByteStreamReadBytes(stream, hash.salt, PasswordSaltBytes);
    ByteStreamReadBytes(stream, hash.digest, PasswordDigestBytes);
  }
  if (hash.scheme != PasswordSchemeNone && PasswordHashIsValid(&hash)) record->password = hash;
}

// Writes the scheme byte and then one of two layouts, matching the branches of
// PrefsPasswordReadInto. Without a password the fixed layout is written in full.
void PrefsPasswordWriteFrom(const PreferencesRecord* record, ByteStream* stream) {
  const PasswordHash& hash = record->password;
  ByteStreamWriteU8(stream, hash.scheme);
  if (hash.scheme == PasswordSchemeArgon2id) {
    // The search for the terminator is bounded, so the length written is at most the largest one
    // the reader accepts.
    size_t length = strnlen(hash.encoded, PasswordEncodedBytes - 1);
    ByteStreamWriteU16(stream, static_cast<uint16_t>(length));
    ByteStreamWriteBytes(stream, hash.encoded, static_cast<uint32_t>(length));
    return;
  }
  ByteStreamWriteU32(stream, hash.iterations);
  ByteStreamWriteBytes(stream, hash.salt, PasswordSaltBytes);
  ByteStreamWriteBytes(stream, hash.digest, PasswordDigestBytes);
}

void PrefsReadAllInto(PreferencesRecord* record, ByteStream* stream) {
  // Runs from Memory, panel 12, down to General, panel 0. The counter is signed because an
  // unsigned one could not drop below 0 and the loop would not end.
  for (int panel = PrefsPanelCount - 1; panel >= 0; --panel) {
    PrefsPanelReadInto(static_cast<uint16_t>(panel), record, stream);
  }
  PrefsPasswordReadInto(record, stream);
}

// Must walk the panels in the same descending order as PrefsReadAllInto; a mismatch would feed one
// panel's bytes to another.
void PrefsWriteAllFrom(const PreferencesRecord* record, ByteStream* stream) {
  for (int panel = PrefsPanelCount - 1; panel >= 0; --panel) {
    PrefsPanelWriteFrom(static_cast<uint16_t>(panel), record, stream);
  }
  PrefsPasswordWriteFrom(record, stream);
}

// Releases the strings the record owns. The faces are set to null, so a second call or a later
// read into the same record does not free them twice.
void PrefsRecordFreeFaces(PreferencesRecord* record) {
  for (PrefFont& font : record->fonts) {
    StrFree(font.face);
    font.face = nullptr;
  }
}
