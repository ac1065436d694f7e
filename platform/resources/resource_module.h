// The resource module cell: the module every resource lookup of the program uses. It holds the program's own
// resources (a null module) unless the optional resource library "CXRES.DLL" was found and loaded, which then
// replaces all of them. The library is looked for once; once loaded it stays loaded.
#pragma once

struct HostModule;

// Start-up: the cell holds the program's own resources, then the library's when it can be loaded.
void ResInit();

// The first call looks for the library and loads it; every call puts the loaded library into *cell (a cell
// is left as it is when there is no library).
void ResUseResourceLibrary(HostModule** cell);

// The module resource lookups use now.
HostModule* ResModule();
