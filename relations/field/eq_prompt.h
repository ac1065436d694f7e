// Prompts of the equation field: the texts that tell the user what closes the innermost open construct. The
// field keeps them on a stack of text pointers (the top is shown); a construct pushes its prompt when it opens
// and pops it when it closes, and un-typing undoes both, so the stack always matches the keys before the caret.
#pragma once
#include <cstdint>

#include "platform/containers/ptr_stack.h"

enum EqPrompt : uint16_t {
  EqPromptExitExponent = 1061,     // "Press return to exit exponent"
  EqPromptCloseParen = 1062,       // "Press ) to finish term"
  EqPromptCloseSquare = 1063,      // "Press ] to finish term"
  EqPromptCloseFloor = 1064,       // "Press control-] to finish term"
  EqPromptCloseCeil = 1065,        // "Press control-shift-] to finish term"
  EqPromptNextField = 1066,        // "Press , to advance to next field"
  EqPromptCloseBar = 1068,         // "Press | to finish term"
  EqPromptEnterSubscript = 1069,   // "Press down arrow to enter subscript"
  EqPromptExitSubscript = 1070,    // "Press return to exit subscript"
  EqPromptFinishValue = 1071,      // "Press return to finish value"
  EqPromptStartCondition = 1072,   // "Press return to start condition"
  EqPromptNextValue = 1073,        // "Press return to start next value"
  EqPromptExitDenominator = 1074,  // "Press return to exit denominator"
  EqPromptExitNumerator = 1075,    // "Press return to exit numerator"
  EqPromptExitRoot = 1076,         // "Press return to exit root"
  EqPromptExitRootIndex = 1077,    // "Press return to exit root index "
  EqPromptEnterBracket = 1725,     // "Enter ( or [ before entering arguments "
};

const char* EqPromptText(uint16_t id);  // the text from the string lists
void EqPromptPush(PtrStack* prompts, uint16_t id);
void EqPromptPop(PtrStack* prompts, uint32_t n);
void EqPromptReplaceTop(PtrStack* prompts, uint16_t id);
