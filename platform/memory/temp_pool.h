// The temporary pool: blocks that live until the end of the event step that made them. Each step pushes a mark
// before it handles anything and pops it when it ends; nested steps push and pop their own, so marks pair.
#pragma once
#include <cstdint>

void TempPoolInit();
void* TempPoolAlloc(int32_t bytes);
void TempPoolAdopt(void* block);  // take ownership of a MemAlloc block
void TempPoolPushMark();
void TempPoolFreeToMark();        // free every block after the newest mark; the mark stays
void TempPoolPopMark();           // free to the mark, then remove it
uint32_t TempPoolCount();         // blocks and marks held (for tests)
