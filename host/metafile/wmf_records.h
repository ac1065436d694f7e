// Reading the records of a metafile safely: the check a metafile's bytes pass before they are kept (header,
// every record's size, every parameter a known record reads), a bounds-checked view of one record's parameters,
// and the device-independent bitmaps that transfer and pattern records carry.
#pragma once
#include <cstdint>
#include <vector>

#include "host/raster/dib.h"

namespace wmf {

// One record: its function and its parameter words (the bytes after the function, little-endian).
struct Record {
  uint16_t function;
  uint32_t words;          // parameter words
  const uint8_t* params;   // words * 2 bytes
};

// Parameter word i taken as signed, or 0 past the record's end (callers check Has first).
inline bool Has(const Record& r, uint32_t count) { return r.words >= count; }
int16_t Param(const Record& r, uint32_t i);
uint16_t ParamU(const Record& r, uint32_t i);
uint32_t Param32(const Record& r, uint32_t i);  // words i (low) and i + 1 (high)

// The metafile's length in bytes (its header's size in words x 2, in 64 bits) when the bytes hold a sound
// metafile: a header of 9 words of a known type and version, a size within the bytes, and records that each
// span at least their own header, end inside the metafile and hold every parameter their function reads (a
// record of an unknown function is only sized). The records after the end record are not looked at. 0 when
// the bytes are not sound.
uint32_t CheckMetafile(const uint8_t* bytes, uint64_t size);

// Calls fn(record) for each record from the first to the end record (included), or to the end of the bytes of
// a metafile CheckMetafile accepted; stops early when fn answers false.
template <typename Fn>
void ForEachRecord(const uint8_t* bytes, uint32_t length, Fn fn);

// True when the record holds all that its function reads.
bool RecordIsComplete(const Record& r);

// A device-independent bitmap inside a record, copied to a header the raster device takes (40 bytes, its
// colour table right after it) and the pixel rows in place. `usable` is false for what the device cannot draw
// (compressed rows, other depths, sides out of range); a bitmap whose header, table or rows run past the
// record is damaged (DibInRecord answers false).
struct Dib {
  std::vector<uint8_t> info;  // header and table
  const uint8_t* bits;
  uint32_t bitsBytes;
  bool usable;
  const HostDibHeader* header() const { return reinterpret_cast<const HostDibHeader*>(info.data()); }
};
bool DibInRecord(const uint8_t* p, uint64_t bytes, uint16_t usage, Dib* out);

template <typename Fn>
void ForEachRecord(const uint8_t* bytes, uint32_t length, Fn fn) {
  uint64_t at = 18;
  while (at + 6 <= length) {
    const uint8_t* p = bytes + at;
    uint64_t words = static_cast<uint64_t>(p[0] | p[1] << 8) | static_cast<uint64_t>(p[2] | p[3] << 8) << 16;
    if (words < 3 || at + words * 2 > length) return;
    Record r{static_cast<uint16_t>(p[4] | p[5] << 8), static_cast<uint32_t>(words - 3), p + 6};
    if (!fn(r) || r.function == 0) return;
    at += words * 2;
  }
}

}  // namespace wmf
