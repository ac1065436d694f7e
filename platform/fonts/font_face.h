// Font faces: one record per face name, in one list in order of discovery, each holding the font specs made
// of it. A face exists only when the system can make a font of its name; names are cut to the face-name field
// of a font request before they are compared or kept. Faces live until the end of the run.
#pragma once
#include <cstdint>

#include "platform/containers/counted_array.h"

constexpr const char* FontFaceDefaultName = "MS Sans Serif";  // the face a null name stands for

struct FontFace {
  char* name;
  PtrArray specs;  // FontSpec*, in order of creation
};

// A face of the name, not entered in the list; null when the system makes no font of it.
FontFace* FontFaceNew(const char* name);
// The listed face of exactly this name (null: the default face), made and appended when there is none yet;
// null when the face does not exist.
FontFace* FontFaceFind(const char* name);
// The number of listed faces; the first call enters every installed ANSI outline face once.
uint16_t FontFaceCount();
// The n-th listed face from 1 (0 counts as 1); null past the end.
FontFace* FontFaceAt(uint16_t n);

// Frees every face with its font specs and their fonts, and forgets the enumeration (the end of the run, once no
// style or context holds a font spec).
void FontFacesFreeAll();
