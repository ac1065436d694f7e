// CursorList: a doubly linked list with a current position, which most operations start from or leave
// behind. The list does not own its data. Without a current node the position lies between the last node and
// the first: Next goes to the first, Prev to the last, an insert after it puts the node at the front and an
// insert before it puts the node at the end.
#pragma once
#include <cstdint>

struct CursorListNode {
  void* data;
  CursorListNode* next;
  CursorListNode* prev;
};

struct CursorList {
  CursorListNode* first;
  CursorListNode* last;
  CursorListNode* current;
  uint32_t count;
};

using CursorListMatchFn = bool (*)(void* wanted, void* nodeData);
using CursorListDataFn = void (*)(void* data);

CursorList* CursorListNew();
void CursorListInit(CursorList* list);  // clear a record (frees nothing)
uint32_t CursorListCount(const CursorList* list);
void* CursorListFirst(CursorList* list);
void* CursorListLast(CursorList* list);
void* CursorListNext(CursorList* list);
void* CursorListPrev(CursorList* list);
void* CursorListData(const CursorList* list);
void* CursorListReplace(CursorList* list, void* data);  // the old data, null without a current node
void CursorListInsertAfter(CursorList* list, void* data);
void CursorListInsertBefore(CursorList* list, void* data);
void CursorListAppend(CursorList* list, void* data);
void CursorListPrepend(CursorList* list, void* data);
CursorListNode* CursorListAppendNode(CursorList* list, void* data);
void* CursorListRemove(CursorList* list);  // the successor becomes current; null without a current node
void* CursorListRemoveNode(CursorList* list, CursorListNode* node);
CursorListNode* CursorListGetPos(const CursorList* list);
void* CursorListSetPos(CursorList* list, CursorListNode* node);
void CursorListDrain(CursorList* list, CursorListDataFn fn);  // remove every node, first to last, passing its data
void CursorListDelete(CursorList* list);                      // remove every node and free the record
// From the current node (the first without one) onwards, stop at the first node whose data satisfies
// fn(wanted, data): it becomes current and the answer is true. Otherwise no node is current.
bool CursorListFindNext(CursorList* list, void* wanted, CursorListMatchFn fn);
bool CursorListFind(CursorList* list, void* wanted, CursorListMatchFn fn);
void* CursorListTake(CursorList* list, void* wanted, CursorListMatchFn fn);  // find from the first and remove

bool CursorListSameData(void* wanted, void* nodeData);  // pointer equality
void CursorListIgnoreData(void* data);                  // for CursorListDrain: does nothing
