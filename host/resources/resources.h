// Resource modules: the program's own resources (compiled in from res/) or a resource library read as data.
// A null module means the program itself. Every lookup answers "absent" rather than failing.
#pragma once

struct HostModule;

// Copies string `id` of the module into buffer (at most bufferSize - 1 bytes, NUL-terminated) and returns the
// length copied, or -1 when the module has no such string (the buffer then holds an empty string).
int HostLoadString(const HostModule* module, int id, char* buffer, int bufferSize);

// Opens a resource library file as data only; null when it is not a valid resource library.
HostModule* HostLoadResourceLibrary(const char* path);
void HostFreeResourceLibrary(HostModule* module);
