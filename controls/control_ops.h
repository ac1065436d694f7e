// Class tables: the base table with the default operations, the table every class starts from, and the
// registration of the kit's classes at start-up. A class init function takes ControlOpsNew, keeps it in a
// global of its own and overwrites the operations it implements; tables live for the whole run.
#pragma once

#include "controls/control_record.h"

ControlOps* ControlBaseOps();  // operations 0 to 21
ControlOps* ControlOpsNew();   // the base and 22 to 24
// The table kept in *table: made by the first start-up, the same one at every later start-up.
ControlOps* ControlOpsOnce(ControlOps** table);
// The kit's classes, in their fixed order (called by the platform start-up).
void ControlRegisterClasses();
// The default looks of the kit's drawn buttons, arrows and sliders (3-D), set at start-up.
void ControlSetDefaultLooks();

// The default operations, for classes that call them from their own.
void ControlOpSetStyle(ControlRecord* c, DrawStyle* style);
void ControlOpResize(ControlRecord* c, int16_t width, int16_t height);
void ControlOpMove(ControlRecord* c, int16_t x, int16_t y);
void ControlOpInvalidate(ControlRecord* c);  // only invalidates
void ControlOpKeyDown(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y);
void ControlOpKeyUp(ControlRecord* c, KeyRecord* key, int16_t x, int16_t y);
