// The 16-bit memory-figures library (CURVIX16.DLL): its entry, exit procedure, the thunk's initialisation entry
// and worker, reached by ordinal. It runs over a table of the Windows 3.1 services it calls, which the caller
// installs (VitalsSetServices) before loading it. A failed DPMI call, or a field of all ones (not available),
// gives a total of 0; the total saturates at 0xFFFFFFFF instead of wrapping.
#pragma once
#include <cstdint>

constexpr const char* VitalsModuleName = "CURVIX16";
constexpr const char* VitalsDescription = "16-bit Curvix Library";
constexpr const char* VitalsFileName = "CURVIX16.DLL";

constexpr uint16_t VitalsMessageBytes = 128;
constexpr uint16_t VitalsMbIconHand = 0x0010;
constexpr uint16_t VitalsGfsrSystemResources = 0;
constexpr uint16_t VitalsDpmiInfoBytes = 48;
constexpr uint16_t VitalsDpmiAddressSpaceOffset = 0x0C;  // linear address space size in pages

// The Windows 3.1 services the library calls. The DPMI calls return the carry flag: true means the call failed.
struct Win16Services {
  uint16_t (*getFreeSystemResources)(uint16_t which);  // percent free
  uint32_t (*getFreeSpace)(uint16_t flags);            // free bytes of the global heap
  int16_t (*messageBox)(uint16_t owner, const char* text, const char* caption, uint16_t style);
  bool (*dpmiGetPageSize)(uint16_t* bx, uint16_t* cx);  // DPMI 0604h: the page size in BX:CX
  bool (*dpmiGetFreeMemoryInfo)(uint8_t* buffer);       // DPMI 0500h: VitalsDpmiInfoBytes at ES:DI
};

void VitalsSetServices(const Win16Services* services);  // kept by pointer; null: every call answers 0

// The library entry at load: keeps the instance handle, starts with no figures, returns 1.
int16_t VitalsLibMain(uint16_t instance, uint16_t dataSegment, uint16_t heapSize, const char* commandLine);
uint16_t VitalsInstance();

// The exports.
int16_t WEP(int16_t exitType);                             // ordinal 1: returns 1
uint32_t VITALSINIT(uint32_t callback, uint32_t sharedBuffer);  // ordinal 2: the total (once per load); 1
uint32_t VITALSPROC(uint32_t buffer, uint32_t function);   // ordinal 3: 0 resources, 1 total, 2 free space

// The export table. Ordinal 1 has the exit procedure's form; 2 and 3 the form the thunk calls.
struct VitalsExport {
  uint16_t ordinal;
  const char* name;
  int16_t (*exitProcedure)(int16_t exitType);
  uint32_t (*thunkEntry)(uint32_t first, uint32_t second);
};

const VitalsExport* VitalsExportByOrdinal(uint16_t ordinal);  // null for an ordinal not exported
