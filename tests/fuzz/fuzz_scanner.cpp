// The scanner over outside text with the program's formats: the range strings of string lists, the glyph
// map's override list (read pair by pair), numbers, and a field of each kind the directive language has.
#include <cstdlib>
#include <cstring>

#include "platform/text/scanner.h"
#include "platform/text/str.h"
#include "platform/resources/string_list.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The result of the last scan stays within its text and format.
void CheckResult(const char* text, const char* format) {
  const ScanResult* r = ScanLastResult();
  if (r->consumed < 0 || r->consumed > r->inputLength || r->inputLength != static_cast<int32_t>(std::strlen(text)) ||
      r->stopOffset < 0 || r->stopOffset > r->formatLength ||
      r->formatLength != static_cast<int32_t>(std::strlen(format)))
    std::abort();
}

}  // namespace

void FuzzSetUp() { ScanInit(); }

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  // The program's own texts of these kinds: range strings, the override list, numbers written as it writes them.
  for (int id : {128, 129, 136, 1802, 1600, 1601, 1605})
    seeds->push_back(FuzzBytesOf(StringGetById(id)));
  for (const char* text : {"-42", "0x7fff", "3.25e-7", "12 abc", "A41", "ffff 1", "'q'"})
    seeds->push_back(FuzzBytesOf(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  const char* text = input.c_str();  // outside text ends at its first NUL
  int32_t first = 0, last = 0;
  ScanText(text, "%dl% %dl%", &first, &last);
  CheckResult(text, "%dl% %dl%");
  const char* rest = text;
  for (int i = 0; i < 64; ++i) {
    int16_t cls = 0, glyph = 0;
    if (!ScanAdvance(&rest, "%xsl1%%xsl2%", &cls, &glyph)) break;
    if (rest < text || rest > text + std::strlen(text)) std::abort();
  }
  ScanInt(text);
  ScanUnsigned(text);
  ScanReal(text);
  int32_t digits = 0;
  const char* after = ScanDigits(text, &digits);
  if (after < text || after > text + std::strlen(text)) std::abort();
  int8_t small = 0;
  int16_t half = 0;
  double real = 0;
  char c = 0;
  char buffer[8];
  ScanText(text, "%c%%ds%%x%", &c, &half, &first);
  CheckResult(text, "%c%%ds%%x%");
  ScanText(text, "%s% %f% %d%", ScanBuffer{buffer, sizeof buffer}, &real, &small);
  CheckResult(text, "%s% %f% %d%");
  char* copy = nullptr;
  if (ScanText(text, "%u% %s%", &last, &copy)) StrFree(copy);
  CheckResult(text, "%u% %s%");
  return 0;
}
