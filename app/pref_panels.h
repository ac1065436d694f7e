// The preferences panels: each of the 13 panels reads its part of the preferences record from a byte stream
// (or sets its factory defaults when there is none) and writes it. A value read that lies outside its table
// or range takes its factory default; a stream that ends inside a panel leaves the stream failed, which the
// file reader checks before any panel reads the real record.
#pragma once
#include <cstdint>

#include "app/preferences_record.h"

struct ByteStream;
struct ControlRecord;

constexpr uint16_t PrefsPanelCount = 13;

enum PrefsPanelIndex : uint16_t {
  PrefsPanelGeneral,
  PrefsPanelEquations,
  PrefsPanelViews,
  PrefsPanelZoom,
  PrefsPanelTicks,
  PrefsPanelInformation,
  PrefsPanelDrawing,
  PrefsPanelPage,
  PrefsPanelClipboard,
  PrefsPanelFiles,
  PrefsPanelMath,
  PrefsPanelAccess,
  PrefsPanelMemory,
};

// A panel descriptor. The window's slots (build, teardown, tab names, buildTab, tabClosing) are null until
// the Preferences window fills them.
struct PreferencesPanel {
  const char* name;
  void (*build)(ControlRecord* container);
  void (*teardown)();
  void (*read)(ByteStream* stream);  // into the program's record; null: factory defaults
  void (*write)(ByteStream* stream);
  uint16_t tabCount;
  const uint16_t* tabNames;  // string ids
  bool (*buildTab)(ControlRecord* container, uint16_t tab);
  void (*tabClosing)(ControlRecord* container, uint16_t tab);
};

extern PreferencesPanel PrefsPanels[PrefsPanelCount];

// Panel `panel` of any record, from stream or (null) factory defaults / into stream.
void PrefsPanelReadInto(uint16_t panel, PreferencesRecord* record, ByteStream* stream);
void PrefsPanelWriteFrom(uint16_t panel, const PreferencesRecord* record, ByteStream* stream);

// The password record that follows the panels: the scheme byte, then for schemes 0 and 1 the iteration
// count, salt and digest, for scheme 2 a 16-bit length and the encoded string (no NUL). A stream that ends
// before it, or a record that is short, too long, of an unknown scheme or not valid, gives no password.
constexpr uint32_t PrefsPasswordRecordBytes = 1 + 4 + PasswordSaltBytes + PasswordDigestBytes;  // schemes 0, 1
constexpr uint32_t PrefsPasswordEncodedHeaderBytes = 1 + 2;                                     // scheme 2
void PrefsPasswordReadInto(PreferencesRecord* record, ByteStream* stream);
void PrefsPasswordWriteFrom(const PreferencesRecord* record, ByteStream* stream);

// Every panel from 12 down to 0, then the password: from stream, or factory defaults for a null stream.
void PrefsReadAllInto(PreferencesRecord* record, ByteStream* stream);
void PrefsWriteAllFrom(const PreferencesRecord* record, ByteStream* stream);

void PrefsRecordFreeFaces(PreferencesRecord* record);  // the face strings (set to null)
