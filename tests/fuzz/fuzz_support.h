// What every libFuzzer target shares: its start-up, a cursor that takes fields off the input, a private
// temporary folder for readers that read files, and the seed mode. Run as `fuzz_NAME --write-seeds DIR`, a
// target writes its seed corpus (inputs made by the program's own writers) into DIR and exits. Reaching the
// out-of-memory path aborts, so libFuzzer reports it: outside input must never get there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using FuzzBytes = std::vector<uint8_t>;

// Defined by each target: its start-up (once, before any input or seed) and its seeds. A target may also
// give the words of its input's language (from the program's own tables), written beside the seeds as a
// libFuzzer dictionary (DIR.dict).
void FuzzSetUp();
void FuzzSeeds(std::vector<FuzzBytes>* seeds);
void FuzzDictionary(std::vector<std::string>* words);

// The drawing brought up as the program's start-up does (colours, contexts, scratch region, standard styles,
// scratch bitmap), with fonts from the fake metric source.
void FuzzDrawingSetUp();

// Fields taken off the front of an input, big-endian; past the end they read as 0.
struct FuzzInput {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;

  uint8_t U8() { return pos < size ? data[pos++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>((U8() << 8) | U8()); }
  uint32_t U32() { return (static_cast<uint32_t>(U16()) << 16) | U16(); }
  size_t Left() const { return size - pos; }
  const uint8_t* Here() const { return data + pos; }
  // The rest up to the next NUL (or the end) as a string, the NUL taken too.
  std::string Text();
  FuzzBytes Rest();
};

// The process's own folder (ending in '/'), made at first use and removed at exit.
const std::string& FuzzTempFolder();
// Writes the bytes to name in that folder and returns the path.
std::string FuzzWriteTempFile(const std::string& name, const uint8_t* data, size_t size);

FuzzBytes FuzzBytesOf(const std::string& text);
// The bytes of a packed DIB block (header, colour table, rows), which is freed.
FuzzBytes FuzzPackedDibBytes(uint8_t* dib);
void FuzzAppendU16(FuzzBytes* out, uint16_t value);
void FuzzAppendU32(FuzzBytes* out, uint32_t value);
