/*
 * A doubly linked list of data pointers with one built-in cursor, the current node, shared by
 * walking, searching, inserting and removing. A null cursor lies off both ends: a step forward
 * from it reaches the first node and a step back the last, so a walk starts again after giving
 * null once. Link and CursorListRemove keep the ends, the count and the cursor in step. The list
 * frees its nodes but not the data they point to.
 */
#include "platform/containers/cursor_list.h"

#include "platform/memory/memory.h"

namespace {

// Null means no node, but also a node whose data is null, so a walk that stops at null ends early
// there.
void* DataOf(const CursorListNode* node) { return node ? node->data : nullptr; }

// Links a new node between prev and next (either may be null: the node is then at that end).
CursorListNode* Link(CursorList* list, CursorListNode* prev, CursorListNode* next, void* data) {
  CursorListNode* node = static_cast<CursorListNode*>(MemAlloc(sizeof(CursorListNode)));
  node->data = data;
  node->prev = prev;
  node->next = next;
  if (prev) {
    prev->next = node;
  } else {
    list->first = node;
  }
  if (next) {
    next->prev = node;
  } else {
    list->last = node;
  }
  ++list->count;
  // The new node becomes current, so repeated CursorListInsertAfter calls keep the order of the
  // items, while repeated CursorListInsertBefore calls reverse it.
  list->current = node;
  return node;
}

}  // namespace

CursorList* CursorListNew() {
  CursorList* list = static_cast<CursorList*>(MemAlloc(sizeof(CursorList)));
  CursorListInit(list);
  return list;
}

void CursorListInit(CursorList* list) {
  list->first = nullptr;
  list->last = nullptr;
  list->current = nullptr;
  list->count = 0;
}

uint32_t CursorListCount(const CursorList* list) { return list->count; }

void* CursorListFirst(CursorList* list) {
  list->current = list->first;
  return DataOf(list->current);
}

void* CursorListLast(CursorList* list) {
  list->current = list->last;
  return DataOf(list->current);
}

void* CursorListNext(CursorList* list) {
  list->current = list->current ? list->current->next : list->first;
  return DataOf(list->current);
}

void* CursorListPrev(CursorList* list) {
  list->current = list->current ? list->current->prev : list->last;
  return DataOf(list->current);
}

void* CursorListData(const CursorList* list) { return DataOf(list->current); }

void* CursorListReplace(CursorList* list, void* data) {
  if (!list->current) return nullptr;
  void* old = list->current->data;
  list->current->data = data;
  return old;
}

void CursorListInsertAfter(CursorList* list, void* data) {
  CursorListNode* at = list->current;
  if (at) {
    Link(list, at, at->next, data);
  } else {
    // With no current node the item goes to the front, as if the cursor stood before the first
    // node.
    Link(list, nullptr, list->first, data);
  }
}

void CursorListInsertBefore(CursorList* list, void* data) {
  CursorListNode* at = list->current;
  if (at) {
    Link(list, at->prev, at, data);
  } else {
    Link(list, list->last, nullptr, data);
  }
}

void CursorListAppend(CursorList* list, void* data) { CursorListAppendNode(list, data); }

void CursorListPrepend(CursorList* list, void* data) { Link(list, nullptr, list->first, data); }

CursorListNode* CursorListAppendNode(CursorList* list, void* data) { return Link(list, list->last, nullptr, data); }

void* CursorListRemove(CursorList* list) {
  CursorListNode* node = list->current;
  if (!node) return nullptr;
  if (node->prev) {
    node->prev->next = node->next;
  } else {
    list->first = node->next;
  }
  if (node->next) {
    node->next->prev = node->prev;
  } else {
    list->last = node->prev;
  }
  // The cursor lands on the following node, so a loop that removes must not step on as well, or it
  // skips one.
  list->current = node->next;
  --list->count;
  void* data = node->data;
  MemFree(node);
  return data;
}

// The node must belong to this list, as its neighbours and the list's ends are relinked unchecked.
void* CursorListRemoveNode(CursorList* list, CursorListNode* node) {
  list->current = node;
  return CursorListRemove(list);
}

CursorListNode* CursorListGetPos(const CursorList* list) { return list->current; }

void* CursorListSetPos(CursorList* list, CursorListNode* node) {
  list->current = node;
  return DataOf(node);
}

void CursorListDrain(CursorList* list, CursorListDataFn fn) {
  while (list->first) {
    // Removal works at the cursor, so it is set each time; fn runs after the node is gone.
    list->current = list->first;
    fn(CursorListRemove(list));
  }
}

// Frees the list record too, so it suits lists from CursorListNew; one embedded elsewhere is
// emptied with CursorListDrain.
void CursorListDelete(CursorList* list) {
  if (!list) return;
  CursorListDrain(list, CursorListIgnoreData);
  MemFree(list);
}

bool CursorListFindNext(CursorList* list, void* wanted, CursorListMatchFn fn) {
  // The current node itself is tested first, so finding a further match needs a CursorListNext
  // before it. If that step runs off the end, the search begins again at the first node.
  CursorListNode* node = list->current ? list->current : list->first;
  while (node && !fn(wanted, node->data)) node = node->next;
  list->current = node;
  return node != nullptr;
}

bool CursorListFind(CursorList* list, void* wanted, CursorListMatchFn fn) {
  list->current = list->first;
  return CursorListFindNext(list, wanted, fn);
}

void* CursorListTake(CursorList* list, void* wanted, CursorListMatchFn fn) {
  return CursorListFind(list, wanted, fn) ? CursorListRemove(list) : nullptr;
}

bool CursorListSameData(void* wanted, void* nodeData) { return wanted == nodeData; }
void CursorListIgnoreData(void*) {}
