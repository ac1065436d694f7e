#include "tools/graph_harness/graph_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "relations/expr_node.h"

namespace {

TEST(GraphHarnessKeys, EscapesGiveTheirBytesAndBadEscapesAreRefused) {
  struct Case {
    const char* text;
    bool ok;
    std::string decoded;
  };
  const Case cases[] = {
      {"y=x", true, "y=x"},
      {"a\\\\b", true, "a\\b"},
      {"\\x1c\\x1C", true, "\x1c\x1c"},
      {"y\\xf0", true, "y\xf0"},
      {"\\x", false, ""},
      {"\\x4", false, ""},
      {"\\xg0", false, ""},
      {"\\x00", false, ""},
      {"\\n", false, ""},
      {"end\\", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    EXPECT_EQ(HarnessDecodeKeyText(c.text, &out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.decoded);
    }
  }
}

TEST(GraphHarnessOptions, OptionsAreReadAndMalformedOnesRefused) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
  };
  const Case cases[] = {
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "64", "32"}, true},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "64", "32", "--until", "refined",
        "--timeout-ms", "50", "--out", "a.pbm", "--stats"},
       true},
      {{"--keys", "y=x", "--bounds", "1", "-1", "-2", "2", "--size", "64", "32"}, false},   // xmin > xmax
      {{"--keys", "y=x", "--bounds", "-1", "1", "nan", "2", "--size", "64", "32"}, false},  // not finite
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "0", "32"}, false},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "64", "99999"}, false},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "64"}, false},  // a value missing
      {{"--keys", "y=x", "--size", "64", "32"}, false},                             // no bounds
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "8", "8", "--until", "soon"}, false},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "8", "8", "--timeout-ms", "-5"}, false},
      {{"--keys", "y=x", "--bounds", "-1", "1", "-2", "2", "--size", "8", "8", "--colour"}, false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"curvix-graph"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string trace;
    for (const char* a : c.args) trace += std::string(a) + " ";
    SCOPED_TRACE(trace);
    HarnessOptions options;
    std::string error;
    bool ok = HarnessParseArgs(static_cast<int>(argv.size()), argv.data(), &options, &error);
    EXPECT_EQ(ok, c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  const char* argv[] = {"curvix-graph", "--keys", "y=x", "--bounds", "-1", "1", "-2", "2.5", "--size", "64",
                        "32", "--until", "refined", "--timeout-ms", "50", "--stats"};
  HarnessOptions o;
  std::string error;
  ASSERT_TRUE(HarnessParseArgs(16, argv, &o, &error));
  EXPECT_EQ(o.yMax, 2.5);
  EXPECT_EQ(o.width, 64);
  EXPECT_EQ(o.height, 32);
  EXPECT_EQ(o.until, HarnessUntil::Refined);
  EXPECT_EQ(o.timeoutMs, 50);
  EXPECT_TRUE(o.stats);
}

TEST(GraphHarnessRelation, ARelationThatDoesNotParseGivesTheInvalidLineAlert) {
  HarnessInit();
  struct Case {
    const char* keys;
    bool parses;
  };
  const Case cases[] = {{"y=x", true}, {"x^2+y^2<1", true}, {"y=", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string alert;
    ExprNode* tree = HarnessParseRelation(c.keys, &alert);
    EXPECT_EQ(tree != nullptr, c.parses);
    if (!c.parses) {
      EXPECT_EQ(alert, "Constraint #1 of Relation #1 is invalid.");
    }
    ExprFree(tree);
  }
}

TEST(GraphHarnessPicture, PlainPbmHasTheTopRowFirstAndShortLines) {
  std::vector<uint8_t> pixels(40 * 2, 0);
  pixels[0] = 1;       // top left
  pixels[40 + 39] = 1; // bottom right
  std::string pbm = HarnessPbm(40, 2, pixels);
  EXPECT_EQ(pbm.substr(0, 9), "P1\n40 2\n1");
  size_t start = 0;
  while (start < pbm.size()) {
    size_t end = pbm.find('\n', start);
    EXPECT_LE(end - start, 70u);
    start = end + 1;
  }
  EXPECT_EQ(pbm.substr(pbm.size() - 2), "1\n");
}

}  // namespace
