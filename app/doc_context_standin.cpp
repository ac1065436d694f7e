/*
 * Sums units in the counting pass and records the header position read, stepping no progress
 * window.
 */
#include "app/doc_context_standin.h"

#include "platform/containers/byte_stream.h"

void DocCountProgress(DocumentWriter* writer, int32_t units) {
  if (!writer->writing) writer->total += units;
}

void DocReportStreamProgress(DocumentReader* reader) {
  reader->reported = static_cast<int32_t>(reader->header->readPos);
}
