/*
 * Looks for an optional resource library and hands its module out through cells that callers
 * supply. ResInit fills the cell ResModule returns; other callers may pass their own, and all
 * share one search.
 */
#include "platform/resources/resource_module.h"

#include "host/files/file_search.h"
#include "host/resources/resources.h"

namespace {

constexpr char kResourceLibraryName[] = "CXRES.DLL";
constexpr int kPathSize = 4096;

struct ResourceModuleState {
  HostModule* cell = nullptr;     // null: the program's own resources
  HostModule* library = nullptr;  // loaded for the whole run once found
  bool searched = false;
};

ResourceModuleState gRes;

}  // namespace

void ResUseResourceLibrary(HostModule** cell) {
  if (!gRes.searched) {
    // Set before the search, so a failed one is not repeated.
    gRes.searched = true;
    char path[kPathSize];
    if (HostSearchFile(kResourceLibraryName, path, kPathSize)) gRes.library = HostLoadResourceLibrary(path);
  }
  if (gRes.library) *cell = gRes.library;
}

void ResInit() {
  gRes.cell = nullptr;
  ResUseResourceLibrary(&gRes.cell);
}

HostModule* ResModule() { return gRes.cell; }
