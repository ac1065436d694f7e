// Installed faces, found through fontconfig. The four names the program expects map to fixed families: "Times"
// to Nimbus Roman, "Helvetica" and "MS Sans Serif" to Nimbus Sans (closest in metrics; "MS Sans Serif" falls
// back to the system's sans face), "Symbol" to Standard Symbols PS. Any other name must be an installed outline
// family (compared without regard to case) or it is not found.
#pragma once
#include <string>

struct FaceFile {
  std::string path;
  int index;
  bool symbol;  // glyphs are addressed by byte code, not by character
  bool bold;    // the file's own weight is bold
  bool italic;  // the file's own slant is italic or oblique
};

// The file of face `name` closest to the asked weight and slant; false when no such face is installed.
bool FaceFileFind(const char* name, bool bold, bool italic, FaceFile* out);

// Visits every installed outline family once, in byte order of the names.
void FaceFamiliesEnum(void (*visit)(void* data, const char* family, bool symbol), void* data);
