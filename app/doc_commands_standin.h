// Stand-in for the documents' File-menu commands until the reader and writer land: Open and Save do nothing.
#pragma once

struct Graph;

void DocOpenCommand();
void DocSave(Graph* graph, bool asNew);
