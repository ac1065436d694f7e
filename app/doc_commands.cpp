/*
 * Saves graphs and view pictures to files and opens them again. A save builds the whole document
 * in memory, section by section, and only then writes the file. Opening checks the header, then
 * adds the sections to a new graph in the same order and closes that graph if one of them fails. A
 * shared save target remembers which object and file a plain save goes to; its pointers are
 * borrowed, so it must be updated or forgotten when either goes away.
 */
#include "app/doc_commands.h"

#include <iterator>

#include "app/app_shell.h"
#include "app/doc_context.h"
#include "app/doc_encoding.h"
#include "app/doc_engine_state.h"
#include "app/doc_file.h"
#include "app/doc_header.h"
#include "app/doc_page_section.h"
#include "app/doc_view_section.h"
#include "app/graph.h"
#include "controls/alert.h"
#include "controls/progress_window.h"
#include "graphing/graph_status.h"
#include "graphing/layer_canvas.h"
#include "graphing/view/custom_ticks.h"
#include "graphing/view/custom_ticks_window.h"
#include "graphing/view/view_decorations.h"
#include "graphing/view/view_window.h"
#include "platform/containers/byte_stream.h"
#include "platform/dialogs/file_dialogs.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_object.h"
#include "platform/files/file_spec.h"
#include "platform/graphics/bitmap_port.h"
#include "platform/graphics/draw_context.h"
#include "platform/graphics/draw_primitives.h"
#include "platform/graphics/draw_style.h"
#include "platform/memory/memory.h"
#include "platform/memory/memory_status.h"
#include "platform/pictures/picture_file.h"
#include "platform/resources/string_list.h"
#include "platform/text/formatter.h"
#include "platform/text/str.h"
#include "platform/windows/window_place.h"
#include "platform/windows/window_record.h"
#include "platform/windows/window_show.h"
#include "relations/boxes/eq_list_pane.h"
#include "relations/boxes/relation_window.h"

namespace {

enum DocText : uint16_t {
  kNotOpened = 3500,
  kCorrupted = 3501,
  kNewerVersion = 3502,
  kOlderVersion = 3503,
  kWrongKind = 3504,
  kNotSaved = 3505,
  kOk = 3506,
  kLoadingTitle = 3507,
  kSavingTitle = 3508,
  kFullEntry = 3509,
  kSkeletonEntry = 3510,
  kPictureEntry = 3511,
  kSavePrompt = 3512,
};

// File kind numbers, used for FileKindNew, the open dialog's list and the switch in DocOpen. They
// are separate from the SaveKind and DocumentKind values.
constexpr uint16_t kKindPicture = 5;
constexpr uint16_t kKindSkeleton = 6;
constexpr uint16_t kKindFull = 7;
constexpr uint16_t kKindWmf = 13;
constexpr uint16_t kKindBmp = 17;
constexpr uint16_t kKindAllProgram = 15;
constexpr uint16_t kKindAll = 16;

// Progress units of the header sections, as the save counts them.
constexpr uint32_t kRelationUnits = 75;
constexpr uint32_t kTicksUnits = 75;
constexpr uint32_t kViewUnits = 40 + 34 + 9;

// The object is a ViewWindow when the kind is SaveKindPicture and a Graph otherwise. The file
// belongs to that object, not to the target.
SaveTarget gTarget = {SaveKindFull, nullptr, nullptr};
DocAlertFn gAlertHook = nullptr;
void* gAlertData = nullptr;

void Alert(const char* text, bool modal) {
  // With a hook set, no alert window opens at all.
  if (gAlertHook) {
    gAlertHook(text, gAlertData);
    return;
  }
  if (modal)
    AlertShowModal(nullptr, AlertStop, text, StringGetById(kOk), nullptr);
  else
    AlertShow(nullptr, AlertStop, text, StringGetById(kOk), nullptr, nullptr, nullptr);
}

void AlertText(uint16_t id, bool modal = false) { Alert(StringGetById(id), modal); }

template <typename T>
T* At(const PtrArray& array, uint32_t i) {
  return static_cast<T*>(array.items[i]);
}

// Writing and reading must pick views by this same test: the engine state carries no view marker,
// so a difference would load one view's state into another.
bool GraphsRelations(const ViewWindow* view) { return view->graphsRelations && view->status; }

// --- Writing ---

bool WriteRelations(ByteStream* out, Graph* graph) {
  ByteStreamWriteU16(out, static_cast<uint16_t>(graph->relations.count));
  for (uint32_t i = 0; i < graph->relations.count; ++i) {
    Relation* relation = At<Relation>(graph->relations, i);
    RelationWindow* win = GraphRelationWindowOf(graph, relation);
    char* keys = win ? RelationWindowKeyText(win) : nullptr;
    // An open window's boxes hold the current text, returned as a copy that is freed below; with
    // the window closed the relation's own saved text is borrowed and must not be freed.
    const char* text = win ? keys : relation->savedKeys;
    bool written = StreamWriteString16(out, relation->name ? relation->name : "") &&
                   StreamWriteString16(out, text ? text : "");
    // Freed before the result is tested, so the failing path releases it too.
    StrFree(keys);
    if (!written) return false;
    // On only when it is graphed: the reader makes a task for every relation it switches on.
    StreamWriteFlag(out, relation->on && relation->parsed);
    StreamWriteStyle(out, &relation->style);
    WindowPlacementRecord placement = DocPlacementOf(win ? win->window : nullptr);
    WindowPlacementWrite(out, &placement, true);
  }
  return true;
}

// A tick set's settings are written as the low bytes of its 16-bit fields (all within a byte's range).
bool WriteTickSets(ByteStream* out, Graph* graph) {
  ByteStreamWriteU16(out, static_cast<uint16_t>(graph->customTicks.count));
  for (uint32_t i = 0; i < graph->customTicks.count; ++i) {
    CustomTicks* ticks = At<CustomTicks>(graph->customTicks, i);
    CustomTicksWindow* win = CustomTicksWindowOf(ticks);
    char* keys = win ? EqListKeyText(win->pane) : nullptr;
    const char* text = win ? keys : ticks->keyText;
    bool written = StreamWriteString16(out, ticks->name ? ticks->name : "") &&
                   StreamWriteString16(out, text ? text : "");
    StrFree(keys);
    if (!written) return false;
    StreamWriteFlag(out, ticks->active != 0);
    StreamWriteStyle(out, &ticks->style);
    // ReadTickSets expects these four in this order.
    for (int16_t setting : {ticks->lines, ticks->labels, ticks->fontSize, ticks->outline})
      ByteStreamWriteU8(out, static_cast<uint8_t>(setting));
    StreamWriteFlag(out, ticks->variable != 0);
    ByteStreamWriteU8(out, static_cast<uint8_t>(ticks->symbolic));
    WindowPlacementRecord placement = DocPlacementOf(win ? win->window : nullptr);
    WindowPlacementWrite(out, &placement, true);
  }
  return true;
}

bool WriteViews(ByteStream* out, Graph* graph) {
  // The count goes ahead of the records, so the views are passed over twice with the same test.
  // Three views of which one graphs no relations give a count of 2 and two records.
  uint16_t count = 0;
  for (uint32_t i = 0; i < graph->views.count; ++i)
    if (GraphsRelations(At<ViewWindow>(graph->views, i))) ++count;
  ByteStreamWriteU16(out, count);
  for (uint32_t i = 0; i < graph->views.count; ++i) {
    ViewWindow* view = At<ViewWindow>(graph->views, i);
    if (!GraphsRelations(view)) continue;
    DocViewRecord record = DocViewRecordOf(view);
    record.placement = DocPlacementOf(view->window);
    // The placement's width and height go out as zero, whatever the window's size.
    record.placement.width = record.placement.height = 0;
    // 65535 is the longest length that 16 bits can hold. A longer name fails the save here, before
    // its record is begun.
    if (record.name && StrLength(record.name) > 65535) return false;
    DocViewRecordsWrite(out, &record, nullptr);
  }
  return true;
}

// The reader rebuilds a task only for a relation that is on or whose window is closed (a relation parsed and
// then switched off with its window open is not parsed again), so only those records are written.
struct KeepData {
  Graph* graph;
  ViewWindow* view;
};

bool KeepTask(GraphTask* task, void* data) {
  auto* keep = static_cast<KeepData*>(data);
  // The task is matched to its relation through the view's entries; a task found in none of them
  // is not written.
  for (uint32_t i = 0; i < keep->view->relationCount; ++i) {
    const ViewRelationEntry* entry = keep->view->relations[i];
    if (entry->task != task) continue;
    Relation* relation = entry->relation;
    return (relation->on && relation->parsed) || !GraphRelationWindowOf(keep->graph, relation);
  }
  return false;
}

void WriteEngineState(ByteStream* out, Graph* graph) {
  // The states follow one another in view order, with no count or view name between them.
  // ReadEngineState depends on that order.
  for (uint32_t i = 0; i < graph->views.count; ++i) {
    ViewWindow* view = At<ViewWindow>(graph->views, i);
    if (!GraphsRelations(view)) continue;
    KeepData keep{graph, view};
    DocStatusTasksWrite(out, view->status, KeepTask, &keep);
  }
}

void ProgressOfFile(void*, uint32_t bytes) { ProgressStep(bytes); }

// The counting pass: the progress units of the header's sections and the pages' items. The document is then
// made in memory and the progress window steps these units and the file's bytes as they are written.
int32_t CountUnits(Graph* graph) {
  // Writing is off and there is no stream, so the items only add to the total. Two relations, a
  // tick set and a view start it at 150 + 75 + 83 = 308 units.
  DocumentWriter counting{0, 0, nullptr, true, graph};
  DocCountProgress(&counting, static_cast<int32_t>(kRelationUnits * graph->relations.count +
                                              kTicksUnits * graph->customTicks.count + kViewUnits * graph->views.count));
  DocPagesWrite(&counting, graph);
  return counting.total;
}

bool WriteDocument(Graph* graph, const FileSpec* desc, uint16_t documentKind, uint16_t saveKind) {
  // If a section cannot be written this gives null and DocFileSave is never called, so a failed
  // build does not touch a file already there.
  ByteStream* bytes = DocWriteDocumentBytes(graph, documentKind, DocHeaderDrawSeed());
  bool saved = false;
  if (bytes) {
    uint32_t units = static_cast<uint32_t>(CountUnits(graph));
    ProgressBegin(StringGetById(kSavingTitle), units + bytes->length);
    ProgressStep(units);
    saved = DocFileSave(desc, bytes->data, bytes->length, ProgressOfFile, nullptr);
    ProgressEnd();
    ByteStreamFree(bytes);
  }
  if (!saved) {
    AlertText(kNotSaved);
    return false;
  }
  // Reached only after a successful save; a failed one leaves the graph's file, name and save
  // target as they were.
  DocSetGraphFile(graph, desc, saveKind);
  return true;
}

// --- Reading ---

enum ReadResult { ReadSound, ReadDamaged, ReadRefused };

using Reader = DocumentReader;

ReadResult ReadRelations(Reader* r) {
  uint16_t count = ByteStreamReadU16(r->header);
  if (ByteStreamFailed(r->header)) return ReadDamaged;
  for (uint16_t i = 0; i < count; ++i) {
    char* name = StreamReadString16(r->header);
    char* keys = StreamReadString16(r->header);
    bool on = StreamReadFlag(r->header);
    ColorStyle style = StreamReadStyle(r->header);
    WindowPlacementRecord placement = WindowPlacementRead(r->header, true);
    // The whole record is read before this check, so a damaged one adds no relation to the graph.
    if (!name || !keys || ByteStreamFailed(r->header)) {
      StrFree(name);
      StrFree(keys);
      return ReadDamaged;
    }
    // If no window is made, this record is dropped and reading goes on with the next, since its
    // bytes have already been consumed.
    if (RelationWindow* win = GraphNewRelation(r->graph)) {
      Relation* relation = win->relation;
      GraphRenameRelation(r->graph, relation, name);
      RelationWindowFeedStoredKeys(win, keys);
      GraphSetRelationStyle(r->graph, relation, style);
      // Switched on after the keys are fed, as they are what gives the relation something to
      // graph. The placement comes last because it can close the window used by the steps above.
      if (on) GraphRelationOn(r->graph, relation, 0);
      DocApplyPlacement(win->window, placement, true, true);
    }
    StrFree(name);
    StrFree(keys);
    DocReportStreamProgress(r);
  }
  return ReadSound;
}

bool IsTickFontSize(uint8_t size) {
  for (int16_t offered : TickFontSizes)
    if (offered == size) return true;
  return false;
}

// Every field is checked before the set is made: a setting outside its table is damage. The set joins the
// graph with its name, boxes and settings; it is parsed from its boxes (a set saved active whose boxes no
// longer give a formula is read inactive) and activated at once, before the views that will show it are read;
// its window is opened only when it was saved open.
ReadResult ReadTickSets(Reader* r) {
  ByteStream* in = r->header;
  uint16_t count = ByteStreamReadU16(in);
  if (ByteStreamFailed(in)) return ReadDamaged;
  for (uint16_t i = 0; i < count; ++i) {
    char* name = StreamReadString16(in);
    char* keys = StreamReadString16(in);
    const bool active = StreamReadFlag(in);
    TickSettingsChange change{};
    // Marks each setting as changed, so the saved values replace all those of a newly created set.
    change.flags = TickChangeAll;
    change.style = StreamReadStyle(in);
    change.lines = StreamReadU8Range(in, TickLinesNone, TickLinesSolid);
    change.labels = StreamReadU8Range(in, TickLabelsNone, TickLabelsAlt2);
    const uint8_t fontSize = ByteStreamReadU8(in);
    change.fontSize = fontSize;
    change.outline = StreamReadU8Range(in, 0, 3);
    change.variable = StreamReadFlag(in) ? 1 : 0;
    change.symbolic = StreamReadU8Range(in, TickSymbolicNone, TickSymbolicComplete);
    WindowPlacementRecord placement = WindowPlacementRead(in, true);
    // The font size needs its own test because the sizes allowed are a list and not a range.
    if (!name || !keys || ByteStreamFailed(in) || !IsTickFontSize(fontSize)) {
      StrFree(name);
      StrFree(keys);
      return ReadDamaged;
    }
    CustomTicks* ticks = nullptr;
    CustomTicksCreate(&ticks, r->graph);
    GraphAddCustomTicks(r->graph, ticks);
    GraphRenameCustomTicks(ticks, name);
    CustomTicksSetKeyText(ticks, keys);
    CustomTicksApplySettings(ticks, &change);
    CustomTicksSetValid(ticks, CustomTicksParseFormula(ticks));
    if (active && ticks->valid) CustomTicksActivate(ticks, 0);
    if (placement.open) {
      CustomTicksShowWindow(ticks);
      if (CustomTicksWindow* win = CustomTicksWindowOf(ticks)) DocApplyPlacement(win->window, placement, true, true);
    }
    StrFree(name);
    StrFree(keys);
    DocReportStreamProgress(r);
  }
  return ReadSound;
}

void ApplyTicks(ViewWindow* view, const DocViewRecord& record) {
  // The settings go in before the update, so that it works from the saved ones, and the
  // decorations are shown last.
  view->ticks = record.ticks;
  ViewDecorationsUpdate(view);
  if (record.ticksShown) ViewShowDecorations(view, true);
}

ReadResult ReadViews(Reader* r) {
  uint16_t count = ByteStreamReadU16(r->header);
  if (ByteStreamFailed(r->header)) return ReadDamaged;
  for (uint16_t i = 0; i < count; ++i) {
    DocViewRecord record{};
    if (!DocViewRecordRead(r->header, &record)) return ReadDamaged;
    // A view's record is read in two parts. The view is made from the first, and the second is
    // read into the same record further down.
    ViewWindow* view = GraphNewView(r->graph, &record.geometry);
    if (!view) {
      DocViewRecordFree(&record);
      return ReadRefused;  // the memory alert was shown
    }
    ViewRename(view, record.name);
    ViewSetColor(view, 1, record.colour);
    ViewSetColor(view, 0, record.mono);
    if (record.blend) ViewSetBlend(view, true);
    if (record.active) ViewStartGraphing(view);
    // A view's window cannot be saved closed (a closed view is gone): a closed placement is ignored rather than
    // closing the view being read.
    DocApplyPlacement(view->window, record.placement, false, false);
    // A saved panel that this view does not allow is passed over without counting as damage.
    if (ViewPanelKindAllowed(view, record.panelKind)) ViewSwitchPanel(view, record.panelKind);
    // The drawing layer and Two Point settings are checked and dropped until the views hold them.
    bool rest = DocViewRestRead(r->header, &record, nullptr);
    if (rest) ApplyTicks(view, record);
    // Released before the result is tested, so both outcomes free it. On damage the view stays in
    // the graph, which ReadDocument then closes.
    DocViewRecordFree(&record);
    if (!rest) return ReadDamaged;
    DocReportStreamProgress(r);
  }
  return ReadSound;
}

ReadResult ReadPages(Reader* r) { return DocPagesRead(r) ? ReadSound : ReadDamaged; }

ReadResult ReadEngineState(Reader* r) {
  for (uint32_t i = 0; i < r->graph->views.count; ++i) {
    ViewWindow* view = At<ViewWindow>(r->graph->views, i);
    if (!GraphsRelations(view)) continue;
    // The state's length is not known beforehand, so progress steps by how far the read position
    // moved.
    uint32_t before = r->file->readPos;
    if (!DocStatusTasksRead(r->file, view->status)) return ReadDamaged;
    LayerCanvasRefresh(view->canvas);
    // Switching away and back sets the panel up again now that the state is loaded. The general
    // panel is the stop on the way for the other kinds, so it needs a different one itself and
    // goes through none.
    int16_t panel = view->panelKind;
    if (panel != ViewPanelGeneral) {
      ViewSwitchPanel(view, ViewPanelGeneral);
      ViewSwitchPanel(view, panel);
    } else {
      ViewSwitchPanel(view, ViewPanelNone);
      ViewSwitchPanel(view, ViewPanelGeneral);
    }
    if (r->progress) ProgressStep(r->file->readPos - before);
  }
  // Bytes left over after the last view count as damage.
  return ByteStreamBytesLeft(r->file) == 0 ? ReadSound : ReadDamaged;
}

ReadResult ReadProcedure(Reader* r, bool full) {
  // The order is that of DocWriteDocumentBytes, and the first failure stops the rest. The header
  // must be used up exactly before the engine state is read, which comes from the file stream and
  // exists only in a full document.
  ReadResult result = ReadRelations(r);
  if (result == ReadSound) result = ReadTickSets(r);
  if (result == ReadSound) result = ReadViews(r);
  if (result == ReadSound) result = ReadPages(r);
  if (result == ReadSound && ByteStreamBytesLeft(r->header) != 0) result = ReadDamaged;
  if (result == ReadSound && full) result = ReadEngineState(r);
  return result;
}

bool HasWindows(const Graph* graph) {
  // One view, relation window, page or open tick set window is enough.
  return graph->views.count || graph->relationWindows.count || graph->pages.count || graph->openTicksWindows;
}

void VersionAlert(uint16_t version) {
  // Versions are held in hundredths: 250 is shown as 2.5. A version that is not above DocVersion
  // gets the text for older ones.
  char* text = FormatNewString(StringGetById(version > DocVersion ? kNewerVersion : kOlderVersion), version * 0.01,
                               DocVersion * 0.01);
  Alert(text, true);
  // Freed as soon as the alert returns, so a hook that wants to keep the text must copy it.
  StrFree(text);
}

Graph* ReadDocument(ByteStream* bytes, uint16_t documentKind, const FileSpec* desc, const char* name) {
  DocHeaderCheck check{};
  // The header is judged before a graph exists, so these refusals have no graph to undo.
  DocHeaderResult header = DocHeaderRead(bytes, documentKind, &check);
  if (header == DocHeaderDamaged) {
    AlertText(kCorrupted);
    return nullptr;
  }
  if (header == DocHeaderWrongVersion) {
    VersionAlert(check.version);
    return nullptr;
  }
  if (header == DocHeaderWrongKind) {
    AlertText(kWrongKind, true);
    return nullptr;
  }
  Graph* graph = AppNewGraph();
  ReadResult result = ReadSound;
  if (check.format == DocFormatWord) {
    // The graph is held while it is built: a relation window closed on the way must not free it.
    GraphHold(graph);
    Reader reader{check.header, 0, true, graph, bytes};
    ProgressBegin(StringGetById(kLoadingTitle), bytes->length);
    ProgressStep(DocHeaderBlockBytes);
    result = ReadProcedure(&reader, documentKind == DocumentKindFull);
    ProgressEnd();
    GraphRelease(graph);
  }
  ByteStreamFree(check.header);
  if (result != ReadSound) {
    // A refused read has already shown its own alert; a second one here would blame the file.
    if (result == ReadDamaged) AlertText(kCorrupted);
    AppCloseGraph(graph);
    return nullptr;
  }
  // The document's kind carries over, so a plain save after opening a skeleton writes a skeleton
  // again.
  uint16_t saveKind = documentKind == DocumentKindFull ? SaveKindFull : SaveKindSkeleton;
  if (desc) {
    // Only a document read from a file becomes the save target. One read from bytes just gets a
    // name, if one is given.
    DocSetGraphFile(graph, desc, saveKind);
  } else if (name) {
    GraphRename(graph, name);
  }
  // A document that read soundly but left no window open would be a graph the user has no way to
  // reach, so it is closed if unused and null is returned without an alert.
  if (check.format == DocFormatWord && !HasWindows(graph)) {
    GraphCloseIfUnused(graph);
    return nullptr;
  }
  return graph;
}

Graph* OpenDocument(const FileSpec* desc, uint16_t documentKind) {
  DocFileLoadResult loaded;
  // The memory check is told not to alert, so a failed load shows just the one message below.
  ByteStream* bytes = DocFileLoad(desc, &loaded, MemCheckNoAlert);
  if (!bytes) {
    AlertText(kNotOpened);
    return nullptr;
  }
  Graph* graph = ReadDocument(bytes, documentKind, desc, nullptr);
  ByteStreamFree(bytes);
  return graph;
}

Graph* OpenPicture(const FileSpec* desc) {
  PictureFile* file = PictFileOpen(desc, &FileModeReadOnly);
  BitmapSpec* picture = file ? PictFileGetSpec(file) : nullptr;
  if (!picture) {
    if (file) PictFileClose(file);
    AlertText(kNotOpened);
    return nullptr;
  }
  // The bitmap's size is the file's word: it must pass the memory check before it is made.
  uint32_t rowBytes = ((static_cast<uint32_t>(picture->width) * 32u + 31u) / 32u) * 4u;
  // At 32 bits a pixel a row takes four bytes for each pixel: 100 x 50 needs 400 x 50 = 20,000
  // bytes. The signs are tested first on the next line, so a zero or negative size never gets as
  // far as the memory check.
  uint32_t bytes = rowBytes * static_cast<uint32_t>(picture->height);
  bool fits = picture->width > 0 && picture->height > 0 && MemCheckFor(bytes, 0, MemCheckNoAlert);
  BitmapPort* bitmap = fits ? BmpNewFromSpec(picture) : nullptr;
  PictFileSpecFree(picture);
  if (!bitmap) {
    PictFileClose(file);
    AlertText(kNotOpened);
    return nullptr;
  }
  PortSetBitmap(bitmap);
  Rect16 bounds;
  BmpBounds(bitmap, &bounds);
  PortUseStyle(StyleInverse);
  // The bitmap is filled with white first, so parts the picture does not paint have a known
  // background.
  DrawRectFillXY(bounds.left, bounds.top, bounds.right, bounds.bottom);
  PortUseStyle(StyleStandard);
  PictFileDraw(file, bounds);
  // The bitmap stops being the current port before it is handed to the view.
  PortSetNone();
  PictFileClose(file);
  Graph* graph = AppNewGraph();
  // The bitmap is passed on to the view and not freed here. DocSetGraphFile is not called, so
  // opening a picture does not make its file the save target.
  GraphNewPictureView(graph, bitmap);
  return graph;
}

}  // namespace

// --- SaveTarget ---

void SaveTargetSet(uint16_t kind, void* object, FileSpec* file) { gTarget = SaveTarget{kind, object, file}; }

// For use when an object replaces its file spec: if it is the current target, the borrowed pointer
// must follow to the new copy. For another object or kind nothing changes.
void SaveTargetUpdateFile(uint16_t kind, void* object, FileSpec* file) {
  if (gTarget.kind == kind && gTarget.object == object) gTarget.file = file;
}

const SaveTarget* SaveTargetGet() { return &gTarget; }

// Must be called while a targeted view still exists, because the picture test below reads the
// graph out of it.
void SaveTargetForget(const void* object) {
  if (!object) return;
  bool borrowed = gTarget.object == object;
  // A view's target also goes with its graph.
  if (!borrowed && gTarget.kind == SaveKindPicture && gTarget.object)
    borrowed = static_cast<ViewWindow*>(gTarget.object)->graph == object;
  if (borrowed) gTarget = SaveTarget{SaveKindFull, nullptr, nullptr};
}

// A null function brings the real alerts back.
void DocSetAlertHookForTest(DocAlertFn fn, void* data) {
  gAlertHook = fn;
  gAlertData = data;
}

// --- Writing ---

ByteStream* DocWriteDocumentBytes(Graph* graph, uint16_t documentKind, uint16_t seed) {
  // The sections are gathered in a stream of their own because the header block is written from
  // the finished whole. After a failure the remaining sections are skipped and both streams are
  // freed.
  ByteStream* header = ByteStreamNew(128, 64);
  bool sound = WriteRelations(header, graph);
  sound = sound && WriteTickSets(header, graph);
  sound = sound && WriteViews(header, graph);
  DocumentWriter writer{1, 0, header, false, graph};
  sound = sound && DocPagesWrite(&writer, graph);
  ByteStream* out = ByteStreamNew(header->length + DocHeaderBlockBytes + DocChecksumBytes, 4096);
  sound = sound && DocHeaderBlockWrite(out, documentKind, seed, header);
  ByteStreamFree(header);
  if (!sound) {
    ByteStreamFree(out);
    return nullptr;
  }
  // Appended after the header block, where ReadEngineState looks for it in the file stream.
  if (documentKind == DocumentKindFull) WriteEngineState(out, graph);
  return out;
}

bool DocWriteFull(Graph* graph, const FileSpec* desc) {
  return WriteDocument(graph, desc, DocumentKindFull, SaveKindFull);
}

bool DocWriteSkeleton(Graph* graph, const FileSpec* desc) {
  return WriteDocument(graph, desc, DocumentKindSkeleton, SaveKindSkeleton);
}

bool DocWriteViewPicture(ViewWindow* view, const FileSpec* desc) {
  int16_t width = 0, height = 0;
  ViewPictureSize(view, &width, &height);
  // If the view reports no size, no file is created and the save fails with the usual alert.
  PictureFile* file = width > 0 && height > 0 ? PictFileCreate(desc, &FileModeExclusive, width, height, 1) : nullptr;
  bool saved = false;
  if (file) {
    PictFileBeginDrawing(file);
    ViewDrawPictureInto(view, Rect16{0, 0, height, width});
    saved = PictFileFinish(file);
  }
  if (!saved) {
    AlertText(kNotSaved);
    return false;
  }
  // Copied before the old spec is freed, so desc may be the view's own. Unlike a graph's save,
  // this does not make the picture the save target; it only renews the file when this view already
  // was.
  FileSpec* copy = FileSpecCopy(desc);
  FileSpecFree(view->pictureFile);
  view->pictureFile = copy;
  SaveTargetUpdateFile(SaveKindPicture, view, copy);
  return true;
}

// The caller must pair kind and object correctly: the casts are unchecked, and only the picture
// kind takes a view.
bool DocSaveTo(uint16_t kind, void* object, const FileSpec* desc) {
  switch (kind) {
    case SaveKindFull:
      return DocWriteFull(static_cast<Graph*>(object), desc);
    case SaveKindPicture:
      return DocWriteViewPicture(static_cast<ViewWindow*>(object), desc);
    case SaveKindSkeleton:
      return DocWriteSkeleton(static_cast<Graph*>(object), desc);
    default:
      return false;
  }
}

void DocSetGraphFile(Graph* graph, const FileSpec* desc, uint16_t saveKind) {
  // The copy comes first, as desc may be the spec the graph holds now. The graph owns the copy and
  // the save target borrows it, so the two are replaced together.
  FileSpec* copy = FileSpecCopy(desc);
  FileSpecFree(graph->file);
  graph->file = copy;
  graph->documentKind = static_cast<int16_t>(saveKind);
  SaveTargetSet(saveKind, graph, copy);
  GraphRename(graph, copy->name);
}

// --- Commands ---

void DocSave(Graph* graph, bool asNew) {
  if (!graph) return;
  // The target saved without asking must belong to this graph.
  void* object = gTarget.object;
  bool ours = object == graph ||
              (gTarget.kind == SaveKindPicture && object && static_cast<ViewWindow*>(object)->graph == graph);
  // Anything else leads to the dialog: an explicit save as new, a target belonging to another
  // graph, or one that has no file yet.
  if (!asNew && ours && gTarget.file) {
    // A successful save frees the spec the target points to and puts a new copy in its place, so
    // the save must work from a copy of its own.
    FileSpec* file = FileSpecCopy(gTarget.file);
    DocSaveTo(gTarget.kind, object, file);
    FileSpecFree(file);
    return;
  }
  // The entries: the graph full and as a skeleton, then each view that graphs as a picture.
  uint32_t count = 2;
  // The test adds 0 or 1: three views of which two graph relations make 4 entries.
  for (uint32_t i = 0; i < graph->views.count; ++i) count += GraphsRelations(At<ViewWindow>(graph->views, i));
  // The three arrays share one index: entry i has its label and file kind in formats, what to save
  // in objects and how in kinds.
  auto* formats = static_cast<FileDialogFormat*>(MemAlloc(sizeof(FileDialogFormat) * count));
  auto* objects = static_cast<void**>(MemAlloc(sizeof(void*) * count));
  auto* kinds = static_cast<uint16_t*>(MemAlloc(sizeof(uint16_t) * count));
  FileKind* full = FileKindNew(kKindFull);
  FileKind* skeleton = FileKindNew(kKindSkeleton);
  FileKind* wmf = FileKindNew(kKindWmf);
  formats[0] = {FormatNewString(StringGetById(kFullEntry), graph->name), full};
  formats[1] = {FormatNewString(StringGetById(kSkeletonEntry), graph->name), skeleton};
  objects[0] = objects[1] = graph;
  kinds[0] = SaveKindFull;
  kinds[1] = SaveKindSkeleton;
  uint16_t current = 0;
  uint32_t n = 2;
  for (uint32_t i = 0; i < graph->views.count; ++i) {
    ViewWindow* view = At<ViewWindow>(graph->views, i);
    if (!GraphsRelations(view)) continue;
    formats[n] = {FormatNewString(StringGetById(kPictureEntry), view->viewName ? view->viewName : ""), wmf};
    objects[n] = view;
    kinds[n] = SaveKindPicture;
    // The view targeted last is preselected; in other cases the first entry, the full document,
    // stays selected.
    if (object == view) current = static_cast<uint16_t>(n);
    ++n;
  }
  FileDialogFormats choice{static_cast<uint16_t>(count), formats, current};
  FileSpec* desc = FileDialogSaveFormat(&choice);
  if (desc) {
    // A choice outside the list falls back to the full document.
    uint16_t at = choice.current < count ? choice.current : 0;
    DocSaveTo(kinds[at], objects[at], desc);
    FileSpecFree(desc);
  }
  // The labels were made by FormatNewString and are freed one by one. The picture entries share a
  // single file kind, so that is freed once, after the loop.
  for (uint32_t i = 0; i < count; ++i) StrFree(const_cast<char*>(formats[i].text));
  FileKindFree(full);
  FileKindFree(skeleton);
  FileKindFree(wmf);
  MemFree(formats);
  MemFree(objects);
  MemFree(kinds);
}

Graph* DocOpen(const FileSpec* desc) {
  // Without a file kind there is nothing to choose a reader by, so null is returned with no alert.
  if (!desc || !desc->kind) return nullptr;
  switch (FileKindIndex(desc->kind)) {
    case kKindPicture:
    case kKindWmf:
    case kKindBmp:
      return OpenPicture(desc);
    case kKindSkeleton:
      return OpenDocument(desc, DocumentKindSkeleton);
    case kKindFull:
      return OpenDocument(desc, DocumentKindFull);
    default:
      return nullptr;
  }
}

void DocOpenCommand() {
  static const uint16_t kKinds[] = {kKindAllProgram, kKindFull, kKindSkeleton, kKindWmf, kKindBmp, kKindAll};
  FileSpec* desc = FileDialogOpen(static_cast<uint16_t>(std::size(kKinds)), kKinds);
  if (!desc) return;
  // The result can be dropped, as the readers show their own alerts on failure.
  DocOpen(desc);
  FileSpecFree(desc);
}

Graph* DocReadDocumentBytes(ByteStream* bytes, uint16_t documentKind, const char* name) {
  // Rewound first, so a stream just written or already read is taken from its start. It is not
  // freed here.
  ByteStreamSetReadPos(bytes, 0);
  return ReadDocument(bytes, documentKind, nullptr, name);
}
