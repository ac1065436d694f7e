// A compact prefix text of an expression tree for the parser tests, e.g. "and.n(lt(1,x),le(x,2))": operators
// by short names (".n" marks a flattened node), letters as themselves, pi as "pi", other variable ids as
// "v<id>", constants with %.17g and calls of definitions by their name.
#pragma once
#include <string>

struct ExprNode;

std::string ExprPrefixText(const ExprNode* node);
