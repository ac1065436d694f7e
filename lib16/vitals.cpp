#include "lib16/vitals.h"

#include <cstdio>

namespace {

struct VitalsState {
  uint16_t instance = 0;
  uint32_t pageSize = 0;
  uint32_t totalMemory = 0;
  bool initialised = false;  // the total is computed once per load
};

const Win16Services* gServices = nullptr;
VitalsState gVitals;

constexpr uint32_t kAllOnes = 0xFFFFFFFF;

// The field as the 16-bit host stores it: a little-endian double word.
uint32_t DoubleWordAt(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

// The linear address space in bytes: pages (DPMI 0500h) times the page size (CX of DPMI 0604h; BX is not
// used). 0 when either call fails or the page count is not available.
uint32_t TotalMemory() {
  if (!gServices || !gServices->dpmiGetPageSize || !gServices->dpmiGetFreeMemoryInfo) return 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  if (gServices->dpmiGetPageSize(&bx, &cx)) return 0;
  gVitals.pageSize = cx;
  uint8_t info[VitalsDpmiInfoBytes] = {};
  if (gServices->dpmiGetFreeMemoryInfo(info)) return 0;
  uint32_t pages = DoubleWordAt(info + VitalsDpmiAddressSpaceOffset);
  if (pages == kAllOnes) return 0;
  uint64_t bytes = uint64_t{pages} * gVitals.pageSize;
  return bytes > kAllOnes ? kAllOnes : static_cast<uint32_t>(bytes);
}

uint32_t UnknownFunction(uint32_t function) {
  char text[VitalsMessageBytes];
  std::snprintf(text, sizeof text, "Unknown function (#%ld) specified in call to VITALS16.DLL",
                static_cast<long>(static_cast<int32_t>(function)));
  if (gServices && gServices->messageBox) gServices->messageBox(0, text, "ERROR", VitalsMbIconHand);
  return 0;
}

const VitalsExport kExports[] = {
    {1, "WEP", WEP, nullptr},
    {2, "VITALSINIT", nullptr, VITALSINIT},
    {3, "VITALSPROC", nullptr, VITALSPROC},
};

}  // namespace

void VitalsSetServices(const Win16Services* services) { gServices = services; }

int16_t VitalsLibMain(uint16_t instance, uint16_t, uint16_t, const char*) {
  gVitals = VitalsState{};
  gVitals.instance = instance;
  return 1;
}

uint16_t VitalsInstance() { return gVitals.instance; }

int16_t WEP(int16_t) { return 1; }

uint32_t VITALSINIT(uint32_t, uint32_t) {
  if (!gVitals.initialised) gVitals.totalMemory = TotalMemory();
  gVitals.initialised = true;
  return 1;
}

uint32_t VITALSPROC(uint32_t, uint32_t function) {
  switch (function) {
    case 0:
      return gServices && gServices->getFreeSystemResources
                 ? gServices->getFreeSystemResources(VitalsGfsrSystemResources)
                 : 0;
    case 1:
      return gVitals.totalMemory;
    case 2:
      return gServices && gServices->getFreeSpace ? gServices->getFreeSpace(0) : 0;
    default:
      return UnknownFunction(function);
  }
}

const VitalsExport* VitalsExportByOrdinal(uint16_t ordinal) {
  for (const VitalsExport& entry : kExports) {
    if (entry.ordinal == ordinal) return &entry;
  }
  return nullptr;
}
