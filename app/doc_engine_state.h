// A full document's engine state: one record per graph task (state kind, layer bitmap, the queue's part, the
// task header and the pass state), no count and no check of its own. Reading pairs each record with a task
// rebuilt from the header stream and trusts nothing: a record that does not fit its task is damage.
#pragma once
#include <cstdint>

struct ByteStream;
struct GraphStatus;
struct GraphTask;
struct LayerBitmapProgress;

// The task header behind the queue's part: block size, remaining work, pass level and pass kind.
constexpr uint32_t DocTaskHeaderBytes = 9;

uint16_t DocTaskStateKind(const GraphTask* task);  // a QueueStateKind
void DocTaskStateWrite(ByteStream* out, GraphTask* task, const LayerBitmapProgress* progress = nullptr);
// Loads the record into the task as rebuilt (its queue in list mode, as made): false for damage, the task then
// only fit to be freed. A verifying task read while verifying is forbidden is loaded with its stored kind and
// then aborted, so the records behind it stay paired. Ends with GraphTaskAfterLoad.
bool DocTaskStateRead(ByteStream* in, GraphTask* task);

// The records of a status's tasks in its task order; keep, when given, leaves out the tasks a reader does not
// rebuild.
using DocTaskKeepFn = bool (*)(GraphTask* task, void* data);
void DocStatusTasksWrite(ByteStream* out, GraphStatus* status, DocTaskKeepFn keep, void* data,
                         const LayerBitmapProgress* progress = nullptr);
bool DocStatusTasksRead(ByteStream* in, GraphStatus* status);
