// The compiled form of a relation that the interval evaluator runs: items (one register each: computed values,
// constants and variables) and a code of 16-bit words. Item i is register i of an evaluation context; the
// result item is always the last one.
#pragma once
#include <cstdint>

enum CodeItemKind : int16_t {
  CodeItemComputed = 0,
  CodeItemConstant = 1,
  CodeItemVariable = 2,
  CodeItemEuler = 3,  // computed (the interval of e's enclosure), and known to the evaluator as the constant e
};

struct CodeItem {
  int16_t kind;  // a CodeItemKind
  union {
    double value;      // constant
    int16_t variable;  // variable id
    uint8_t payload[8];
  };
};

struct CompiledRelation {
  uint16_t codeLength;  // words
  uint16_t* code;
  uint16_t itemCount;
  CodeItem* items;
  uint16_t resultItem;  // itemCount - 1
};

// The registers of one cached stage of a staged program: the stage's variable and its computed items.
struct StageRange {
  int16_t variable;
  uint16_t first;
  uint16_t count;
};
