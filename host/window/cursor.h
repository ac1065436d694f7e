// Cursors: the system's (arrow, I-beam, wait, cross, the sizing arrows) and the resource module's, the cursor
// shown now, the show count (the cursor is shown while it is 0 or more) and the pointer position. Cursors are
// shared: loading the same one again gives the same handle, and they live for the run.
#pragma once
#include <cstdint>
#include <vector>

#include "host/window/messages.h"

struct HostModule;

enum HostSystemCursorId : uint32_t {
  HostIdcArrow = 32512,
  HostIdcIbeam = 32513,
  HostIdcWait = 32514,
  HostIdcCross = 32515,
  HostIdcSizeNwse = 32642,
  HostIdcSizeNesw = 32643,
  HostIdcSizeWe = 32644,
  HostIdcSizeNs = 32645,
  HostIdcSizeAll = 32646,
};

struct HostCursor {
  uint32_t systemId;    // a HostSystemCursorId, or 0 for a resource cursor
  uint32_t resourceId;  // the resource's id
  int32_t width;
  int32_t height;
  int32_t hotX;
  int32_t hotY;
  std::vector<uint8_t> pixels;  // resource cursors, rows top first: 0 clear, 1 black, 2 white, 3 inverted
};

// A null module with a system id gives a system cursor; otherwise the module's cursor resource (the program's
// own for a null module). Null when there is none.
HostCursor* HostLoadCursor(const HostModule* module, uint32_t id);
HostCursor* HostSetCursor(HostCursor* cursor);  // the previous one
HostCursor* HostGetCursor();
int32_t HostShowCursor(bool show);  // the new count
bool HostGetCursorPos(HostPoint* out);
bool HostSetCursorPos(int32_t x, int32_t y);
// "arrow", "wait", ... or "resource N": for logs and tests.
const char* HostCursorName(const HostCursor* cursor);

void CursorReset();
