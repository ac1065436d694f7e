// The relations' start-up: the platform first, then the node pools, the equation styles, the numeric constants,
// the interval pool, the function names with the built-in definitions and the typesetter's layout hooks, in one
// fixed order. Runs once; later calls only make sure the platform is up.
#pragma once

void RelationsStartup();
// Only the typesetter's hooks and the kit's label services, for a start-up that made the tables itself in its
// own order (the application's).
void RelationsWire();
