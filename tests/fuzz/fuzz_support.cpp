/*
 * Runs the common side of the fuzz targets: libFuzzer calls the initializer once, which installs
 * the out-of-memory handler, runs the target's set-up, and then either returns for fuzzing or
 * writes the seeds and exits. Set-up comes before the seeds because targets build them with the
 * program's own code. The temporary folder is the state shared between calls, made on first
 * request and kept until exit. The byte helpers build inputs in the same big-endian order in which
 * FuzzInput takes them apart.
 */
#include "tests/fuzz/fuzz_support.h"

#include "platform/platform_startup.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/fonts/fake_font_metrics.h"
#include "host/raster/dib.h"
#include "platform/graphics/dib.h"
#include "host/fonts/font_source.h"
#include "platform/graphics/color16.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/fonts/text_draw.h"

namespace {

std::string gTempFolder;

// Runs at exit, so the error_code overload is used: a folder that cannot be removed is passed over
// instead of throwing.
void RemoveTempFolder() {
  std::error_code ignored;
  if (!gTempFolder.empty()) std::filesystem::remove_all(gTempFolder, ignored);
}

[[noreturn]] void OutOfMemoryReached(void*, uint16_t) {
  std::fprintf(stderr, "==fuzz== the input reached the out-of-memory path\n");
  std::abort();
}

// A dictionary entry: the word quoted, bytes outside printable ASCII (and the quote and backslash) escaped.
std::string DictionaryEntry(const std::string& word) {
  std::string entry = "\"";
  for (unsigned char c : word) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      entry += static_cast<char>(c);
    } else {
      char escaped[8];
      // A carriage return becomes \x0D and a quote \x22. The loop variable is unsigned, so a high
      // byte gives two hex digits and the four characters fit the buffer.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      entry += escaped;
    }
  }
  return entry + "\"\n";
}

bool WriteDictionary(const std::string& path) {
  std::vector<std::string> words;
  FuzzDictionary(&words);
  // No words means no dictionary file, which counts as success; targets without their own
  // FuzzDictionary end here.
  if (words.empty()) return true;
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& word : words)
    if (!word.empty()) out << DictionaryEntry(word);
  return static_cast<bool>(out);
}

int WriteSeeds(const char* folder) {
  std::vector<FuzzBytes> seeds;
  FuzzSeeds(&seeds);
  std::filesystem::create_directories(folder);
  for (size_t i = 0; i < seeds.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/seed-%03zu", i);
    std::ofstream out(std::string(folder) + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
    // Catches a failed open as well, since writing to a stream that never opened leaves it failed.
    if (!out) {
      std::fprintf(stderr, "cannot write the seed %s%s\n", folder, name);
      return 1;
    }
  }
  if (!WriteDictionary(std::string(folder) + ".dict")) {
    std::fprintf(stderr, "cannot write the dictionary %s.dict\n", folder);
    return 1;
  }
  std::printf("%zu seeds written to %s\n", seeds.size(), folder);
  return 0;
}

}  // namespace

void FuzzDrawingSetUp() {
  HostFontUseSource(HostFakeFontSource());
  PlatformStartup();
}

// Weak, so a target that defines its own version replaces this one at link time without a clash.
__attribute__((weak)) void FuzzDictionary(std::vector<std::string>*) {}

std::string FuzzInput::Text() {
  size_t start = pos;
  while (pos < size && data[pos] != 0) ++pos;
  std::string text(reinterpret_cast<const char*>(data + start), pos - start);
  // Steps over the NUL so the next field starts after it: "ab\0c" gives "ab" and leaves pos at 3.
  // At the end of the input the result is empty and pos stays put.
  if (pos < size) ++pos;
  return text;
}

FuzzBytes FuzzInput::Rest() {
  FuzzBytes rest(data + pos, data + size);
  pos = size;
  return rest;
}

const std::string& FuzzTempFolder() {
  if (gTempFolder.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "curvix-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    gTempFolder = pattern + "/";
    // Registered once, when the folder is made. As gTempFolder was constructed earlier, the
    // handler runs before the string is destroyed.
    std::atexit(RemoveTempFolder);
  }
  return gTempFolder;
}

// Truncates, so a shorter input keeps no tail of the previous one. Subfolders in name must exist
// already; the stream closes on return, before the caller opens the path.
std::string FuzzWriteTempFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = FuzzTempFolder() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

FuzzBytes FuzzBytesOf(const std::string& text) { return FuzzBytes(text.begin(), text.end()); }

FuzzBytes FuzzPackedDibBytes(uint8_t* dib) {
  const auto* header = reinterpret_cast<const HostDibHeader*>(dib);
  // A negative height marks a top-down DIB, so -32 means 32 rows. Widening before the negation
  // keeps the lowest 32-bit value from overflowing.
  uint64_t rows = header->height < 0 ? -static_cast<int64_t>(header->height) : header->height;
  uint64_t size = header->size + DibColorTableSize(header) + HostDibStride(header->width, header->bitCount) * rows;
  FuzzBytes bytes(dib, dib + size);
  MemFree(dib);
  return bytes;
}

// High byte first: 0x1234 is appended as 12 34, which FuzzInput::U16 reads back.
void FuzzAppendU16(FuzzBytes* out, uint16_t value) {
  out->push_back(static_cast<uint8_t>(value >> 8));
  out->push_back(static_cast<uint8_t>(value));
}

void FuzzAppendU32(FuzzBytes* out, uint32_t value) {
  FuzzAppendU16(out, static_cast<uint16_t>(value >> 16));
  FuzzAppendU16(out, static_cast<uint16_t>(value));
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  MemSetOutOfMemoryHandler(OutOfMemoryReached, nullptr);
  FuzzSetUp();
  // The bound leaves room for the folder name after the flag. std::exit still runs the atexit
  // handlers, so the temporary folder goes in seed mode too.
  for (int i = 1; i + 1 < *argc; ++i)
    if (std::strcmp((*argv)[i], "--write-seeds") == 0) std::exit(WriteSeeds((*argv)[i + 1]));
  return 0;
}
