// Clipboard text from the desktop, in UTF-8: pasted into the program's 8-bit set with LF line ends. What comes
// in must go out and back in unchanged.
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/window/headless_backend.h"
#include "platform/pictures/clipboard.h"
#include "platform/text/str.h"
#include "platform/text/text_utf8.h"
#include "tests/fuzz/fuzz_support.h"

void FuzzSetUp() { FuzzDrawingSetUp(); }

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  for (const char* text : {"log\nx", "a\tb\n\x1B\xE1\xBC\xBD\xB8\xAE", "y=\xF0x\r\n"}) {
    char* utf8 = Text8ToUtf8(text);
    seeds->push_back(FuzzBytesOf(utf8));
    StrFree(utf8);
  }
  seeds->push_back(FuzzBytesOf("caf\xC3\xA9 \xE2\x89\xA4 \xF0\x9F\x98\x80 \xC0\xAF \xED\xA0\x80"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HostHeadlessSetClipboardText(std::string(reinterpret_cast<const char*>(data), size));
  char* pasted = ClipGetText();
  if (!pasted) return 0;
  char* utf8 = Text8ToUtf8(pasted);
  char* back = Text8FromUtf8(utf8, StrLength(utf8));
  if (!back || std::strcmp(back, pasted) != 0) std::abort();
  StrFree(back);
  StrFree(utf8);
  StrFree(pasted);
  return 0;
}
