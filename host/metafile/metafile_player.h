// Playing metafiles into any device context, record by record: the recorder's records and the common ones of
// other programs' files (objects, colours and modes, window and viewport origins and extents, clip rectangles,
// saved states, lines, figures, text, block and bitmap transfers); unknown records are skipped. A play or an
// enumeration owns an object table (created objects take its lowest free slot) and gives the context back as it
// found it: selections, colours, modes and clip restored, every object it made freed.
#pragma once
#include <cstdint>

struct HostDc;
struct HostMetafile;
struct HostMetafilePlayer;  // the object table and drawing state of one play or enumeration

struct HostMetafileRecord {
  uint16_t function;
  uint32_t paramWords;
  const uint8_t* params;  // paramWords little-endian 16-bit words
};

// Parameter word i, taken as signed; false (and 0) past the record's end.
bool HostMetafileRecordParam(const HostMetafileRecord* record, uint32_t i, int16_t* out);

// EnumMetaFile: fn is called for each record in order, the end record included, until it answers 0. `objects`
// is the size of the metafile's object table as its header gives it. False for a null metafile.
using HostMetafileEnumFn = int32_t (*)(HostDc* dc, HostMetafilePlayer* table, const HostMetafileRecord* record,
                                       int32_t objects, void* data);
bool HostEnumMetafile(HostDc* dc, const HostMetafile* metafile, HostMetafileEnumFn fn, void* data);
// PlayMetaFileRecord: one record, played with the enumeration's table. False when it could not be played
// (a record the player does not know is skipped and answers true).
bool HostPlayMetafileRecord(HostDc* dc, HostMetafilePlayer* table, const HostMetafileRecord* record,
                            int32_t objects);
// PlayMetaFile: every record.
bool HostPlayMetafile(HostDc* dc, const HostMetafile* metafile);
