/*
 * Empty bodies satisfy File-menu callers; no argument is read or kept.
 */
#include "app/doc_commands_standin.h"

void DocOpenCommand() {}
void DocSave(Graph*, bool) {}
