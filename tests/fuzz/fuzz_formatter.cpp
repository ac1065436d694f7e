// Format texts from a resource library: the program formats its own typed arguments with a text that came
// from outside. Measuring, writing a new string and writing into buffers of every small size must agree.
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/resources/string_list.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// One argument list of each shape the program passes, the format taking whatever it asks for.
template <typename... Args>
void FormatAllWays(const char* format, Args... args) {
  int32_t measured = FmtMeasure(format, args...);
  char* made = FormatNewString(format, args...);
  // A character argument may write a NUL inside the text: lengths are the measured ones, not strlen.
  if (measured < 0 || made[measured] != 0) std::abort();
  char buffer[24];
  for (int32_t n = 0; n <= static_cast<int32_t>(sizeof buffer); n += 5) {
    std::memset(buffer, 'X', sizeof buffer);
    FormatIntoBuffer(buffer, n, format, args...);
    if (n == 0) {
      if (buffer[0] != 'X') std::abort();  // nothing at all is written into no room
      continue;
    }
    size_t kept = std::min<size_t>(static_cast<size_t>(measured), static_cast<size_t>(n - 1));
    if (buffer[kept] != 0 || std::memcmp(buffer, made, kept) != 0) std::abort();
  }
  StrFree(made);
}

}  // namespace

void FuzzSetUp() { FmtInitHandlers(); }

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  // The program's own formats as its string table holds them.
  for (int id : {1046, 1143, 1262, 1572, 1590, 1591, 1002, 1003, 1004, 1005, 1100, 1500})
    seeds->push_back(FuzzBytesOf(StringGetById(id)));
  for (const char* format : {"%d%", "%ds02%", "%dl%", "%x%", "%f .2,2%", "%fs .1,v%", "%s%", "%c%", "%%%",
                             "Refining %d%x%d%", "%f .0,20%"})
    seeds->push_back(FuzzBytesOf(format));
}

void FuzzDictionary(std::vector<std::string>* words) {
  for (const char* word : {"%d%", "%ds02%", "%dl%", "%u%", "%x%", "%xsl2%", "%f%", "%f .2,2%", "%fs .1,v%", "%f .0,20%",
                           "%s%", "%c%", "%%%", "%", ".", ","})
    words->push_back(word);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  const char* format = input.c_str();
  FormatAllWays(format);
  FormatAllWays(format, 7);
  FormatAllWays(format, -2147483647 - 1, 65535);
  FormatAllWays(format, "text");
  FormatAllWays(format, 1, "Relation #1");
  FormatAllWays(format, 2.5e-300);
  FormatAllWays(format, static_cast<char>(0xF0), 3, 1.0 / 3.0);
  FormatAllWays(format, -1e308, static_cast<const char*>(nullptr), 12, 'x');
  return 0;
}
