/*
 * Picks the font file for a face name and style through fontconfig. FaceFileFind answers from a
 * cache; on a miss the name is either mapped to substitute families or looked up as it stands, and
 * the family's files are scored so that the lowest score wins. The generic sans face skips the
 * scoring and takes fontconfig's own match. Both routes end in FillFaceFile, which copies the
 * result out before the fontconfig objects are destroyed. Enumeration is separate and does not use
 * the cache or the mappings.
 */
#include "host/fonts/face_lookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdlib>
#include <map>
#include <set>

namespace {

// FindUncached recognises this by its address, so a table row must use the constant itself, not
// another string with the same text.
constexpr const char* kSystemSans = "sans-serif";  // fontconfig's own choice of a sans face

// A null family ends the row early.
struct NameMapping {
  const char* name;
  const char* families[2];  // tried in order; the system sans only by its own match
};

constexpr NameMapping kMappings[] = {
    {"Times", {"Nimbus Roman", nullptr}},
    {"Helvetica", {"Nimbus Sans", nullptr}},
    {"Symbol", {"Standard Symbols PS", nullptr}},
    {"MS Sans Serif", {"Nimbus Sans", kSystemSans}},
};

// Families whose glyphs sit at byte codes of their own, not at characters.
constexpr const char* kSymbolFamilies[] = {"Standard Symbols PS", "D050000L"};

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

bool IsSymbolFamily(const char* family) {
  for (const char* symbol : kSymbolFamilies) {
    if (SameName(family, symbol)) return true;
  }
  return false;
}

// Starts fontconfig on first use only. A failed start is remembered and not tried again, and
// callers then get null.
FcConfig* Config() {
  static bool initialized = false;
  static bool ready = false;
  if (!initialized) {
    initialized = true;
    ready = FcInit() == FcTrue;
    // Its configuration holds blocks that only its shut-down frees.
    if (ready) std::atexit(FcFini);
  }
  return ready ? FcConfigGetCurrent() : nullptr;
}

// One font file of a family, with what decides between the files of the family: slant first, then weight and
// width (normal width preferred), then the file format.
struct Candidate {
  std::string path;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
  int width = FC_WIDTH_NORMAL;
  std::string format;
};

// Only the file path is required; other missing properties get defaults. Strings are copied
// because fontconfig's pointers belong to the pattern and die with it.
bool ReadCandidate(FcPattern* font, Candidate* out) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
  out->path = reinterpret_cast<const char*>(file);
  if (FcPatternGetInteger(font, FC_INDEX, 0, &out->index) != FcResultMatch) out->index = 0;
  // A variable font gives its weight as a range: it then counts as regular.
  if (FcPatternGetInteger(font, FC_WEIGHT, 0, &out->weight) != FcResultMatch) out->weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetInteger(font, FC_SLANT, 0, &out->slant) != FcResultMatch) out->slant = FC_SLANT_ROMAN;
  if (FcPatternGetInteger(font, FC_WIDTH, 0, &out->width) != FcResultMatch) out->width = FC_WIDTH_NORMAL;
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format) {
    out->format = reinterpret_cast<const char*>(format);
  }
  return true;
}

// Symbol faces come best from their Type 1 files, whose own encoding is the byte code and whose box holds every
// glyph; text faces best from files with the full metric tables.
int FormatRank(const std::string& format, bool symbol) {
  // Ranks stay below 10, the cost of one step of weight or width in Score, so the format only
  // decides between files that are otherwise equal.
  if (symbol) return format == "Type 1" ? 0 : 1;
  if (format == "CFF") return 0;
  if (format == "TrueType") return 1;
  if (format == "Type 1") return 2;
  return 3;
}

// Lower is better. For bold upright, a regular upright CFF text face costs (200 - 80) * 10 = 1200,
// while a bold italic one costs 100000: a wrong weight is preferred to a wrong slant.
int Score(const Candidate& c, bool bold, bool italic, bool symbol) {
  bool slanted = c.slant != FC_SLANT_ROMAN;
  int wantWeight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  return (slanted != italic ? 100000 : 0) + std::abs(c.weight - wantWeight) * 10 +
         std::abs(c.width - FC_WIDTH_NORMAL) * 10 + FormatRank(c.format, symbol);
}

// Equal scores fall back to path and then index, so the choice does not depend on the order in
// which fontconfig lists the files.
bool Better(const Candidate& a, int scoreA, const Candidate& b, int scoreB) {
  if (scoreA != scoreB) return scoreA < scoreB;
  if (a.path != b.path) return a.path < b.path;
  return a.index < b.index;
}

void FillFaceFile(const Candidate& c, bool symbol, FaceFile* out) {
  out->path = c.path;
  out->index = c.index;
  out->symbol = symbol;
  // These flags describe the file found, not the request: asking for bold in a family with only a
  // regular file gives bold false.
  out->bold = c.weight >= FC_WEIGHT_DEMIBOLD;
  out->italic = c.slant != FC_SLANT_ROMAN;
}

// The best outline file of an installed family.
bool FindInFamily(FcConfig* config, const char* family, bool bold, bool italic, FaceFile* out) {
  FcPattern* pattern = FcPatternCreate();
  // Listed fonts carry only the properties named here, so anything ReadCandidate reads must be in
  // this set, or its default is used for every file.
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_FONTFORMAT, nullptr);
  if (!pattern || !objects) {
    // Either allocation may have failed alone, so whichever succeeded is freed.
    if (pattern) FcPatternDestroy(pattern);
    if (objects) FcObjectSetDestroy(objects);
    return false;
  }
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  FcPatternDestroy(pattern);
  FcObjectSetDestroy(objects);
  if (!fonts) return false;
  bool symbol = IsSymbolFamily(family);
  bool found = false;
  Candidate best;
  int bestScore = 0;
  for (int i = 0; i < fonts->nfont; ++i) {
    Candidate c;
    // A font without a file path cannot be opened later, so it is passed over.
    if (!ReadCandidate(fonts->fonts[i], &c)) continue;
    int score = Score(c, bold, italic, symbol);
    if (!found || Better(c, score, best, bestScore)) {
      best = c;
      bestScore = score;
      found = true;
    }
  }
  FcFontSetDestroy(fonts);
  if (found) FillFaceFile(best, symbol, out);
  return found;
}

// fontconfig's own best match for a generic family; it always answers when any outline face is installed.
bool FindSystemFace(FcConfig* config, const char* generic, bool bold, bool italic, FaceFile* out) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(generic));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  bool found = false;
  // The configuration's rules and then the defaults must be applied to the pattern before
  // FcFontMatch, which expects a completed pattern.
  if (FcConfigSubstitute(config, pattern, FcMatchPattern) == FcTrue) {
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
      Candidate c;
      FcBool outline = FcFalse;
      // A match is the nearest font, not one that meets every property asked for, so the outline
      // flag is checked again on the result.
      if (FcPatternGetBool(match, FC_OUTLINE, 0, &outline) == FcResultMatch && outline && ReadCandidate(match, &c)) {
        FcChar8* family = nullptr;
        // The family is read from the match, since the generic name asked for says nothing about
        // the font chosen.
        bool symbol = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family &&
                      IsSymbolFamily(reinterpret_cast<const char*>(family));
        FillFaceFile(c, symbol, out);
        found = true;
      }
      FcPatternDestroy(match);
    }
  }
  FcPatternDestroy(pattern);
  return found;
}

// A mapped name goes to its substitutes even when a family of that very name is installed.
bool FindUncached(const char* name, bool bold, bool italic, FaceFile* out) {
  FcConfig* config = Config();
  if (!config || name[0] == '\0') return false;
  for (const NameMapping& mapping : kMappings) {
    if (!SameName(name, mapping.name)) continue;
    for (const char* family : mapping.families) {
      if (!family) break;
      bool found = family == kSystemSans ? FindSystemFace(config, family, bold, italic, out)
                                         : FindInFamily(config, family, bold, italic, out);
      if (found) return true;
    }
    // When no substitute is found the search ends; the original name is not tried as a family.
    return false;
  }
  return FindInFamily(config, name, bold, italic, out);
}

// Misses are stored as well, so an unknown name costs one fontconfig search and not one per call.
struct CachedFace {
  bool found;
  FaceFile file;
};

}  // namespace

// name must not be null. On a miss *out is left untouched. Answers last for the life of the
// process, so fonts installed after a name was first asked for do not change its result.
bool FaceFileFind(const char* name, bool bold, bool italic, FaceFile* out) {
  static std::map<std::string, CachedFace> cache;
  // Two style bytes end each key: "Times" bold upright is "Times" followed by 1 and 2. Case is
  // kept, so "times" gets an entry of its own with the same result.
  std::string key = std::string(name) + (bold ? "\x01" : "\x02") + (italic ? "\x01" : "\x02");
  auto it = cache.find(key);
  if (it == cache.end()) {
    CachedFace entry{};
    entry.found = FindUncached(name, bold, italic, &entry.file);
    it = cache.emplace(key, entry).first;
  }
  if (it->second.found) *out = it->second.file;
  return it->second.found;
}

void FaceFamiliesEnum(void (*visit)(void* data, const char* family, bool symbol), void* data) {
  FcConfig* config = Config();
  if (!config) return;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  // A family usually has several files; the set reduces them to one name each and puts the names
  // in byte order.
  std::set<std::string> families;
  if (pattern && objects) {
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
      for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // Only a font's first family name is taken; alternative names are not reported.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family && family[0]) {
          families.insert(reinterpret_cast<const char*>(family));
        }
      }
      FcFontSetDestroy(fonts);
    }
  }
  if (pattern) FcPatternDestroy(pattern);
  if (objects) FcObjectSetDestroy(objects);
  // The visits come after the fontconfig objects are freed. The name passed belongs to the local
  // set, so a visitor that keeps it must copy it.
  for (const std::string& family : families) visit(data, family.c_str(), IsSymbolFamily(family.c_str()));
}
