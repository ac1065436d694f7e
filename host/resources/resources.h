// Resource modules: the program's own resources (compiled in from res/) or a resource library read as data.
// A null module means the program itself. Every lookup answers "absent" rather than failing, and the bytes a
// library gives live as long as the library is loaded.
#pragma once
#include <cstdint>

struct HostModule;

// Resource types, numbered as resource libraries number them.
enum HostResourceType : uint16_t {
  HostResCursor = 1,
  HostResBitmap = 2,
  HostResIcon = 3,
  HostResDialog = 5,
  HostResString = 6,
  HostResGroupCursor = 12,
  HostResGroupIcon = 14,
};

// Copies string `id` of the module into buffer (at most bufferSize - 1 bytes, NUL-terminated) and returns the
// length copied, or -1 when the module has no such string (the buffer then holds an empty string). A library's
// strings are converted to the program's character set: code points 0 to 255 become that byte, others '?'.
int HostLoadString(const HostModule* module, int id, char* buffer, int bufferSize);

// Opens a resource library file as data only; null when it is not a valid resource library.
HostModule* HostLoadResourceLibrary(const char* path);
void HostFreeResourceLibrary(HostModule* module);

struct HostResourceBytes {
  const uint8_t* data;
  uint32_t size;
};

// The raw bytes of resource (type, id) of a library. The program's own resources are not stored as such
// bytes, so a null module answers false.
bool HostFindResource(const HostModule* module, uint16_t type, uint16_t id, HostResourceBytes* out);
