// Shared set-up of the parser and definition tests: the node pools and the function names, a guard that puts
// the process-wide name table back as it was (definitions loaded by a test add names to it), and a string
// table that stands in for a resource library replacing list 134. Each test starts with the program's own
// definitions loaded and ends with an empty table.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/text/str.h"
#include "platform/resources/string_list.h"
#include "relations/expr/defined_functions.h"
#include "relations/field/eq_node.h"
#include "relations/expr/expr_node.h"
#include "relations/field/function_names.h"
#include "relations/field/keyword_table.h"

// Names added to the function name table after the guard was made are taken out again when it goes.
class NameTableGuard {
 public:
  NameTableGuard() {
    FunctionNamesInit();
    KeywordTable* t = FunctionNameTable();
    count_ = t->count;
    longest_ = t->longestName;
  }
  ~NameTableGuard() {
    KeywordTable* t = FunctionNameTable();
    for (uint16_t i = count_; i < t->count; ++i) StrFree(t->entries[i].name);
    t->count = count_;
    t->longestName = longest_;
  }
  NameTableGuard(const NameTableGuard&) = delete;
  NameTableGuard& operator=(const NameTableGuard&) = delete;

 private:
  uint16_t count_;
  uint16_t longest_;
};

// The replacement strings of list 134: entry 0 is the count; the range string says 1600 to 1600 + size - 1.
inline std::map<int, std::string>& ReplacedDefinitionStrings() {
  static std::map<int, std::string> strings;
  return strings;
}

inline int LoadReplacedString(const HostModule*, int id, char* buffer, int size) {
  const auto& strings = ReplacedDefinitionStrings();
  auto it = strings.find(id);
  if (it == strings.end()) {
    buffer[0] = 0;
    return -1;
  }
  int n = static_cast<int>(it->second.size());
  if (n > size - 1) n = size - 1;
  it->second.copy(buffer, static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

// Loads the definitions from the given entries (entry 0 the count) as a resource library would give them.
inline void LoadDefinitionsFrom(const std::vector<std::string>& entries) {
  auto& strings = ReplacedDefinitionStrings();
  strings.clear();
  strings[134] = "1600 " + std::to_string(1600 + entries.size() - 1);
  for (size_t i = 0; i < entries.size(); ++i) strings[1600 + static_cast<int>(i)] = entries[i];
  StringListUseLoaderForTest(LoadReplacedString);
  DefinitionsLoad();
  StringListUseLoaderForTest(nullptr);
}

class DefinitionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EqNodePoolsInit();
    FunctionNamesInit();
  }
  void SetUp() override {
    guard_ = new NameTableGuard;
    DefinitionsLoad();
    nodesBefore_ = NodesOutsideTable();
  }
  void TearDown() override {
    EXPECT_EQ(NodesOutsideTable(), nodesBefore_) << "a tree was not freed";
    LoadDefinitionsFrom({"0"});  // the table's bodies go, so that later tests find no nodes in use
    delete guard_;
  }

  // Nodes in use apart from the bodies of the loaded definitions (which a test may have replaced).
  static int64_t NodesOutsideTable() {
    int64_t n = ExprNodesInUse();
    const DefinedFunctionTable* table = DefinedFunctions();
    for (uint16_t i = 0; table && i < table->count; ++i) n -= CountNodes(table->entries[i].body);
    return n;
  }
  static int64_t CountNodes(const ExprNode* node) {
    if (!node) return 0;
    int64_t n = 1;
    for (int32_t i = 0; i < node->childCount; ++i) n += CountNodes(node->children[i]);
    return n;
  }

  // The id of a registered function name, -1 when there is none.
  static int32_t IdOf(const char* name) {
    const KeywordEntry* e = KeywordTableFind(FunctionNameTable(), name);
    return e ? e->id : -1;
  }

 private:
  NameTableGuard* guard_ = nullptr;
  int64_t nodesBefore_ = 0;
};
