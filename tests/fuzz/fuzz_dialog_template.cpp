// A dialog template as a resource library gives one: read by the one checked reader the program's own templates
// go through. A template that reads must write back (in the form the build compiles templates to) into bytes
// that read again to the same template.
#include <cstdlib>

#include "host/window/dialog_template.h"
#include "host/window/dialog_template_text.h"
#include "host/window/ui_resources.h"
#include "tests/fuzz/fuzz_support.h"

void FuzzSetUp() {}

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  for (int id : {1, 2, 3, 5, 100}) {
    uint32_t size = 0;
    const uint8_t* bytes = UiResourceBytes("dialog", id, &size);
    if (bytes) seeds->push_back(FuzzBytes(bytes, bytes + size));
  }
}

void FuzzDictionary(std::vector<std::string>* words) {
  for (const char* word : {"\xFF\xFF\x80\x00", "\xFF\xFF\x82\x00", "\xFF\xFF\x85\x00", "\xC0\x00\xC8\x80"})
    words->push_back(word);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DialogTemplate t;
  if (!DialogTemplateFromBytes(data, static_cast<uint32_t>(size), &t)) return 0;
  const FuzzBytes written = DialogTemplateToBytes(t);
  DialogTemplate again;
  if (!DialogTemplateFromBytes(written.data(), static_cast<uint32_t>(written.size()), &again)) std::abort();
  if (DialogTemplateToBytes(again) != written) std::abort();
  return 0;
}
