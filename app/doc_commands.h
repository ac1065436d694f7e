// Documents: the Open and Save commands, the full and skeleton document writer and reader over the graph's own
// operations, view pictures, and the SaveTarget (what Save saves without asking). A document is built whole
// in memory and written through a new file that replaces the old one only when complete; it is read whole
// and every count checked before use. A damaged document gives one alert and leaves no graph behind.
// Picture-only views are not written (a document holds no pixels of theirs). Pages are read through
// GraphNewPage; a page that cannot be made (no printer) is skipped by its length.
#pragma once
#include <cstdint>

struct ByteStream;
struct FileSpec;
struct Graph;
struct ViewWindow;

enum SaveKind : uint16_t {
  SaveKindFull = 0,
  SaveKindPicture = 1,  // a view as a picture; the object is the view
  SaveKindSkeleton = 2,
};

struct SaveTarget {
  uint16_t kind;
  void* object;    // the Graph for kinds 0 and 2, the ViewWindow for kind 1; null for none
  FileSpec* file;  // borrowed from the object; null when it was never saved or opened
};

void SaveTargetSet(uint16_t kind, void* object, FileSpec* file);
void SaveTargetUpdateFile(uint16_t kind, void* object, FileSpec* file);
const SaveTarget* SaveTargetGet();
// The graph or view is going away: a SaveTarget borrowing it is cleared.
void SaveTargetForget(const void* object);

// The File menu's commands (the shell's document seam).
void DocOpenCommand();
void DocSave(Graph* graph, bool asNew);

// By the file kind's index: 5, 13 and 17 a picture, 6 a skeleton document, 7 a full document; other kinds null.
Graph* DocOpen(const FileSpec* desc);
// Kind 0 DocWriteFull, 1 DocWriteViewPicture (object a view), 2 DocWriteSkeleton. False after the save alert.
bool DocSaveTo(uint16_t kind, void* object, const FileSpec* desc);
bool DocWriteFull(Graph* graph, const FileSpec* desc);
bool DocWriteSkeleton(Graph* graph, const FileSpec* desc);
bool DocWriteViewPicture(ViewWindow* view, const FileSpec* desc);
// The graph's file becomes a copy of desc with the kind, the SaveTarget is set, and the graph takes the file's
// name.
void DocSetGraphFile(Graph* graph, const FileSpec* desc, uint16_t saveKind);

// The whole document in memory (header block, header stream, checksum and, for a full document, the engine
// state) with the seed given; null when the header stream passes its limit.
ByteStream* DocWriteDocumentBytes(Graph* graph, uint16_t documentKind, uint16_t seed);
// A document's bytes read into a new graph as DocOpen reads a file, named name (without extension); null
// after its alert when it is refused or damaged, also when the graph it made closed itself (no window left).
Graph* DocReadDocumentBytes(ByteStream* bytes, uint16_t documentKind, const char* name);

// Tests and fuzzing: the alerts of documents go to fn instead of the screen (null: the screen again).
using DocAlertFn = void (*)(const char* text, void* data);
void DocSetAlertHookForTest(DocAlertFn fn, void* data);
