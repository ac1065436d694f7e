/*
 * Checks a doubly linked list that carries its own current node, which most operations move or act
 * on. Each node's data points to a letter, so a whole list, its links and its current node can be
 * compared as one short string such as "a[b]c". The fixture gives each test a fresh list, and
 * filling it leaves the last letter current. Tests that need another starting point therefore
 * clear the position and step forward from there. The last two tests use lists of their own, for
 * owned data and for a large count.
 */
#include "platform/containers/cursor_list.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory/memory.h"

namespace {

// Letters as data: each node holds a pointer into this string, so a list reads back as text.
const char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
// The letter is used as an index, so only 'a' to 'z' are valid here.
void* L(char c) { return const_cast<char*>(&kLetters[c - 'a']); }
char C(void* data) { return data ? *static_cast<char*>(data) : '-'; }

// The list forwards and backwards, with the current node in brackets, and checked for consistent links.
std::string Dump(const CursorList* list) {
  std::string forward;
  uint32_t n = 0;
  const CursorListNode* prev = nullptr;
  // prev trails one node behind, so each back link is compared with the node really visited before
  // it.
  for (const CursorListNode* node = list->first; node; prev = node, node = node->next, ++n) {
    EXPECT_EQ(node->prev, prev) << "broken back link at " << n;
    // A dump without brackets means that no node is current.
    forward += node == list->current ? std::string("[") + C(node->data) + "]" : std::string(1, C(node->data));
  }
  // After the loop prev is the last node visited, or null for an empty list, and last must match
  // in both cases.
  EXPECT_EQ(list->last, prev);
  EXPECT_EQ(list->count, n);
  return forward;
}

struct CursorListTest : testing::Test {
  CursorList* list = CursorListNew();
  void TearDown() override { CursorListDelete(list); }
  void Fill(const char* letters) {
    for (const char* p = letters; *p; ++p) CursorListAppend(list, L(*p));
  }
};

TEST_F(CursorListTest, NavigationMovesTheCurrentNode) {
  Fill("abc");
  struct Step {
    void* (*move)(CursorList*);
    char data;
    const char* after;
  };
  // Without a current node the position sits between the last node and the first.
  const Step steps[] = {
      {CursorListFirst, 'a', "[a]bc"}, {CursorListNext, 'b', "a[b]c"}, {CursorListNext, 'c', "ab[c]"},
      {CursorListNext, '-', "abc"},    {CursorListNext, 'a', "[a]bc"}, {CursorListPrev, '-', "abc"},
      {CursorListPrev, 'c', "ab[c]"},  {CursorListPrev, 'b', "a[b]c"}, {CursorListLast, 'c', "ab[c]"},
  };
  int i = 0;
  // The steps form one walk: each starts where the one before left the current node, so their
  // order matters.
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(C(s.move(list)), s.data);
    EXPECT_EQ(C(CursorListData(list)), s.data);
    EXPECT_EQ(Dump(list), s.after);
  }
}

TEST_F(CursorListTest, InsertsLinkTheNewNodeAndMakeItCurrent) {
  struct Case {
    const char* start;
    int moves;  // Next steps from no current node (0 = none current)
    bool after;
    const char* expected;
  };
  const Case cases[] = {
      {"", 0, true, "[x]"},
      {"", 0, false, "[x]"},
      {"abc", 1, true, "a[x]bc"},
      {"abc", 3, true, "abc[x]"},
      {"abc", 1, false, "[x]abc"},
      {"abc", 2, false, "a[x]bc"},
      {"abc", 3, false, "ab[x]c"},
      // No current node in a filled list: after it is the front, before it is the end.
      {"abc", 0, true, "[x]abc"},
      {"abc", 0, false, "abc[x]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " moves " + std::to_string(c.moves) + (c.after ? " after" : " before"));
    CursorListDrain(list, CursorListIgnoreData);
    Fill(c.start);
    // Filling leaves the last letter current. Clearing the position makes moves count from the
    // front: two moves in "abc" stop at b.
    CursorListSetPos(list, nullptr);
    for (int m = 0; m < c.moves; ++m) CursorListNext(list);
    if (c.after) {
      CursorListInsertAfter(list, L('x'));
    } else {
      CursorListInsertBefore(list, L('x'));
    }
    EXPECT_EQ(Dump(list), c.expected);
  }
}

TEST_F(CursorListTest, AppendAndPrependGoToTheEnds) {
  Fill("bc");
  CursorListFirst(list);
  // These two calls make b current, so the prepend shows that the new node goes to the front and
  // not merely before the current one.
  CursorListNext(list);
  CursorListPrepend(list, L('a'));
  EXPECT_EQ(Dump(list), "[a]bc");
  CursorListAppend(list, L('d'));
  EXPECT_EQ(Dump(list), "abc[d]");
  CursorListNode* e = CursorListAppendNode(list, L('e'));
  EXPECT_EQ(e->data, L('e'));
  EXPECT_EQ(CursorListGetPos(list), e);
}

TEST_F(CursorListTest, RemoveUnlinksAndMakesTheSuccessorCurrent) {
  struct Case {
    int position;  // 1 = first
    char removed;
    const char* expected;
  };
  // Removing d leaves no successor, so no node is current afterwards. With position 0 nothing is
  // current to begin with; the call returns null and the list stays whole.
  const Case cases[] = {{1, 'a', "[b]cd"}, {2, 'b', "a[c]d"}, {4, 'd', "abc"}, {0, '-', "abcd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    CursorListDrain(list, CursorListIgnoreData);
    Fill("abcd");
    CursorListSetPos(list, nullptr);
    for (int m = 0; m < c.position; ++m) CursorListNext(list);
    EXPECT_EQ(C(CursorListRemove(list)), c.removed);
    EXPECT_EQ(Dump(list), c.expected);
  }
  // Removing down to empty leaves a clean list.
  while (list->first) CursorListRemoveNode(list, list->last);
  EXPECT_EQ(Dump(list), "");
  EXPECT_EQ(list->current, nullptr);
}

TEST_F(CursorListTest, ReplaceSwapsTheCurrentData) {
  Fill("ab");
  EXPECT_EQ(CursorListReplace(list, L('z')), L('b'));
  EXPECT_EQ(Dump(list), "a[z]");
  CursorListSetPos(list, nullptr);
  EXPECT_EQ(CursorListReplace(list, L('y')), nullptr);
  EXPECT_EQ(Dump(list), "az");
}

TEST_F(CursorListTest, FindStartsAtTheCurrentNodeAndTakeRemovesTheMatch) {
  Fill("abab");
  // Filling left the second b current, yet the first one is found, so this search begins at the
  // front of the list.
  EXPECT_TRUE(CursorListFind(list, L('b'), CursorListSameData));
  EXPECT_EQ(Dump(list), "a[b]ab");
  EXPECT_TRUE(CursorListFindNext(list, L('b'), CursorListSameData));  // the current node itself
  EXPECT_EQ(Dump(list), "a[b]ab");
  // Searching on starts with the current node itself, so a caller must step past a match to reach
  // the next one.
  CursorListNext(list);
  EXPECT_TRUE(CursorListFindNext(list, L('b'), CursorListSameData));
  EXPECT_EQ(Dump(list), "aba[b]");
  EXPECT_FALSE(CursorListFind(list, L('q'), CursorListSameData));
  EXPECT_EQ(CursorListGetPos(list), nullptr);

  // The first b goes and its successor, the second a, becomes current. A failed take, like a
  // failed find, leaves no current node.
  EXPECT_EQ(CursorListTake(list, L('b'), CursorListSameData), L('b'));
  EXPECT_EQ(Dump(list), "a[a]b");
  EXPECT_EQ(CursorListTake(list, L('q'), CursorListSameData), nullptr);
  EXPECT_EQ(Dump(list), "aab");
}

// The drain callback receives only the data, so the letters are gathered in a global that the test
// clears first.
std::string gDrained;
void Collect(void* data) { gDrained += C(data); }

TEST_F(CursorListTest, DrainPassesEveryDataFromTheFirst) {
  Fill("xyz");
  gDrained.clear();
  CursorListDrain(list, Collect);
  EXPECT_EQ(gDrained, "xyz");
  EXPECT_EQ(Dump(list), "");
}

TEST(CursorList, DrainWithMemFreeFreesOwnedData) {
  CursorList list;
  CursorListInit(&list);
  for (int i = 0; i < 3; ++i) CursorListAppend(&list, MemAlloc(16));
  CursorListDrain(&list, MemFree);  // the leak check sees the blocks go
  EXPECT_EQ(CursorListCount(&list), 0u);
}

TEST(CursorList, CountsPast65535) {
  CursorList* list = CursorListNew();
  // A 16-bit count would have wrapped to 70000 - 65536 = 4464.
  for (int i = 0; i < 70000; ++i) CursorListAppend(list, nullptr);
  EXPECT_EQ(CursorListCount(list), 70000u);
  CursorListDelete(list);
}

}  // namespace
