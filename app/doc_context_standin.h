// Stand-in for the document writer's and reader's contexts, as far as the item kinds use them: the header
// stream, the counting pass and the reader's progress. The document modules replace it.
#pragma once
#include <cstdint>

struct ByteStream;

struct DocumentWriter {
  uint8_t writing;  // 0 in the counting pass
  int32_t total;    // progress units summed by the counting pass
  ByteStream* header;
};

struct DocumentReader {
  ByteStream* header;
  int32_t reported;  // header position up to which progress was reported
};

// Counts progress units in the counting pass.
void DocCountProgress(DocumentWriter* writer, int32_t units);
// Reports the header bytes read since the last report.
void DocReportStreamProgress(DocumentReader* reader);
