/*
 * Turns the text of a file dialog's name field into a refilled list, a folder change, a corrected
 * name or an accepted path. An Init function fills the state; the default button and a newly
 * chosen kind then both go through RunDefault, which deals with patterns first, then folders, then
 * the extension rule, and last acceptance. A true answer leaves fullPath and the current kind
 * ready for FileDialogResult; a false one leaves the dialog open. FileDialogStateFree releases the
 * pattern at the end.
 */
#include "platform/files/file_dialog_logic.h"

#include <cstring>

#include "host/files/directories.h"
#include "host/resources/resources.h"
#include "platform/files/file_object.h"
#include "platform/text/formatter.h"
#include "platform/memory/memory.h"
#include "platform/resources/resource_module.h"
#include "platform/text/str.h"

namespace {

constexpr uint16_t kOpenDefaultKinds = 18;  // kinds 0 to 17 in table order
constexpr int kMessageBufferSize = 256;     // strings of at most 255 characters

bool HasWildcard(const char* text) { return StrFindChar(text, '*') || StrFindChar(text, '?'); }

bool EndsWith(const char* text, const char* tail) {
  size_t n = std::strlen(text);
  size_t m = std::strlen(tail);
  // The length test comes first, because text + n - m would point before the start of a text
  // shorter than tail.
  return n >= m && std::strcmp(text + n - m, tail) == 0;
}

// Keeps a dot in a folder name from counting as an extension: "a.b/c" gives "c", which has none.
const char* LastComponent(const char* text) {
  const char* slash = StrFindLastChar(text, '/');
  return slash ? slash + 1 : text;
}

// The extension of text's last component, from its last dot; null when it has none.
const char* TypedExtension(const char* text) { return StrFindLastChar(LastComponent(text), '.'); }

// text with its last component's extension replaced by dotted (appended when there is none). A new string.
char* WithExtension(const char* text, const char* dotted) {
  // Only the last extension goes: "d/a.b.txt" with ".cxf" becomes "d/a.b.cxf".
  const char* dot = TypedExtension(text);
  uint32_t keep = dot ? static_cast<uint32_t>(dot - text) : StrLength(text);
  char* stem = StrDuplicateN(text, keep);
  char* result = StrConcat(stem, dotted);
  StrFree(stem);
  return result;
}

// A pattern of the kind list against a typed extension: '*' matches any rest, '?' any one character, letters
// without regard to case.
bool ExtensionMatches(const char* pattern, const char* text) {
  for (;; ++pattern, ++text) {
    // Tested before the end of text, so '*' also matches an empty rest. '?' needs a character:
    // ".cx?" matches ".cxf" but not ".cx".
    if (*pattern == '*') return true;
    if (*pattern == 0 || *text == 0) return *pattern == *text;
    if (*pattern == '?') continue;
    char a[2] = {*pattern, 0};
    char b[2] = {*text, 0};
    if (!StrEqualNoCase(a, b)) return false;
  }
}

// index counts within the offered kinds, not within FileKindTable. current and dotted change
// together here, and dotted points into the table, so it is not freed.
void SetCurrent(FileDialogState* state, uint16_t index) {
  state->current = index;
  state->dotted = FileKindTable[state->kinds[index]].dotted;
}

// Needs dotted, so SetCurrent must run first. An old pattern is overwritten without being freed; a
// state used again must go through FileDialogStateFree before its next Init.
void StartPattern(FileDialogState* state) {
  state->pattern = StrConcat("*", state->dotted);
  state->fullPath[0] = 0;
}

void Alert(const FileDialogOps* ops, uint16_t captionId, const char* first, const char* second) {
  char* text = FileDialogMessage(captionId, first, second);
  ops->alert(ops->data, captionId, text);
  StrFree(text);
}

// Steps 1 to 5 of applying the name field. Returns the file name to go on with (a new string), or null when
// the text was a pattern and has been dealt with.
char* ApplyName(FileDialogState* state, const FileDialogOps* ops, const char* fieldText, bool replace) {
  // An empty field lists everything, or, when a kind was just chosen, that kind: "*.*" has its
  // ".*" replaced and becomes, say, "*.cxf".
  char* text = StrDuplicate(fieldText[0] == 0 ? "*.*" : fieldText);
  if (EndsWith(text, "..")) {
    char* withSlash = StrConcat(text, "/");
    StrFree(text);
    text = withSlash;
  }
  if (EndsWith(text, "/")) {
    char* tail = replace ? StrConcat("*", state->dotted) : StrDuplicate(state->pattern);
    char* joined = StrConcat(text, tail);
    StrFree(tail);
    StrFree(text);
    text = joined;
  } else if (replace) {
    char* replaced = WithExtension(text, state->dotted);
    StrFree(text);
    text = replaced;
  }
  if (!HasWildcard(text)) return text;
  // The state takes over the remaining string only when the refill succeeds; after a failure the
  // old pattern stays in force. The field then shows the pattern without its folders, since that
  // folder has become current.
  char* remaining = nullptr;
  if (ops->refillLists(ops->data, text, &remaining)) {
    StrFree(state->pattern);
    state->pattern = remaining;
    ops->showName(ops->data, state->pattern);
  } else {
    ops->beep(ops->data);
  }
  StrFree(text);
  return nullptr;
}

// The extension rule: true when the name is accepted as it stands.
bool ExtensionRule(FileDialogState* state, const FileDialogOps* ops, const char* name) {
  const char* typed = TypedExtension(name);
  if (!typed) {
    char* appended = StrConcat(name, state->dotted);
    Alert(ops, FileMsgMissingExtension, state->dotted, nullptr);
    ops->showName(ops->data, appended);
    StrFree(appended);
    return false;
  }
  if (StrEqualNoCase(typed, state->dotted)) return true;
  for (uint16_t i = 0; i < state->kindCount; ++i) {
    if (i == state->current || !StrEqualNoCase(typed, FileKindTable[state->kinds[i]].dotted)) continue;
    // Kept because SetCurrent overwrites dotted. Typing ".cxf" under ".cx?" switches to the cxf
    // kind and accepts the name at once, as the old pattern covered it. Under ".txt" it also
    // switches, but alerts and waits; the next press finds the extensions equal.
    const char* previous = state->dotted;
    SetCurrent(state, i);
    ops->selectKind(ops->data, i);
    if (ExtensionMatches(previous, typed)) return true;
    Alert(ops, FileMsgOtherKind, typed, nullptr);
    return false;
  }
  char* replaced = WithExtension(name, state->dotted);
  Alert(ops, FileMsgMismatchedExtension, typed, state->dotted);
  ops->showName(ops->data, replaced);
  StrFree(replaced);
  return false;
}

// Accepting a name: true when the dialog ends with OK and fullPath holds the file's path.
bool AcceptName(FileDialogState* state, const FileDialogOps* ops, const char* name) {
  // fullPath must be filled before FileDialogResult, which builds the file spec from it and the
  // current kind. Each refusal empties it again, so it holds a path only after acceptance.
  if (!ops->parsePath(ops->data, name, state->fullPath, sizeof state->fullPath)) {
    state->fullPath[0] = 0;
    Alert(ops, FileMsgBadFilename, name, nullptr);
    return false;
  }
  FileSpec* spec = FileDialogResult(state);
  bool accepted = spec != nullptr;
  if (!spec) {
    Alert(ops, FileMsgBadFilename, name, nullptr);
  } else if (state->run == FileDialogRun::Open) {
    if (!ops->exists(ops->data, spec)) {
      Alert(ops, FileMsgNoSuchFile, name, nullptr);
      accepted = false;
    }
  } else if (ops->exists(ops->data, spec) && ops->canOpenForWriting(ops->data, spec)) {
    char* question = FileDialogMessage(FileMsgFileExists, name, nullptr);
    accepted = ops->askYesNo(ops->data, FileMsgFileExists, question);
    StrFree(question);
  }
  FileSpecFree(spec);
  if (!accepted) state->fullPath[0] = 0;
  return accepted;
}

bool RunDefault(FileDialogState* state, const FileDialogOps* ops, const char* fieldText, bool replace) {
  char* name = ApplyName(state, ops, fieldText, replace);
  if (!name) return false;
  // A folder is entered before the extension rule, which would otherwise give its name an extension.
  if (ops->changeIntoFolder(ops->data, name, state->pattern)) {
    ops->showName(ops->data, state->pattern);
    StrFree(name);
    return false;
  }
  // AcceptName sees only names the extension rule let through, so a name corrected in the field is
  // not opened or saved until the button is pressed again.
  bool ended = ExtensionRule(state, ops, name) && AcceptName(state, ops, name);
  StrFree(name);
  return ended;
}

}  // namespace

void FileDialogStateInitOpen(FileDialogState* state, uint16_t count, const uint16_t* kinds) {
  state->run = FileDialogRun::Open;
  if (count == 0 || !kinds) {
    state->kindCount = kOpenDefaultKinds;
    for (uint16_t i = 0; i < kOpenDefaultKinds; ++i) state->kinds[i] = i;
  } else {
    // The count is cut to the size of the kinds array, and an index outside the table becomes kind
    // 0, so later table lookups stay in range.
    state->kindCount = count < FileKindCount ? count : FileKindCount;
    for (uint16_t i = 0; i < state->kindCount; ++i) state->kinds[i] = kinds[i] < FileKindCount ? kinds[i] : 0;
  }
  SetCurrent(state, 0);
  StartPattern(state);
}

void FileDialogStateInitSave(FileDialogState* state, const FileKind* kind) {
  state->run = FileDialogRun::Save;
  state->kindCount = 1;
  // With a single offered kind the extension rule has nothing to switch to: another typed
  // extension is replaced by this one.
  state->kinds[0] = kind->index;
  SetCurrent(state, 0);
  StartPattern(state);
}

void FileDialogStateInitSaveFormat(FileDialogState* state, FileDialogFormats* formats) {
  state->run = FileDialogRun::SaveFormat;
  uint16_t count = formats->count < FileKindCount ? formats->count : FileKindCount;
  // At least one kind is needed for SetCurrent, so an empty format list offers text alone. The
  // current format is clamped to the last one: 5 of 3 formats becomes 2.
  state->kindCount = count > 0 ? count : 1;
  state->kinds[0] = FileKindText;
  for (uint16_t i = 0; i < count; ++i) state->kinds[i] = formats->formats[i].kind->index;
  if (formats->current >= state->kindCount) formats->current = static_cast<uint16_t>(state->kindCount - 1);
  SetCurrent(state, formats->current);
  StartPattern(state);
}

void FileDialogStateFree(FileDialogState* state) {
  StrFree(state->pattern);
  state->pattern = nullptr;
}

bool FileDialogDefaultButton(FileDialogState* state, const FileDialogOps* ops, const char* fieldText) {
  return RunDefault(state, ops, fieldText, false);
}

bool FileDialogChooseKind(FileDialogState* state, const FileDialogOps* ops, uint16_t index, const char* fieldText) {
  if (index >= state->kindCount) return false;
  // The new kind stays current even when the name is then refused or only refills the lists.
  SetCurrent(state, index);
  return RunDefault(state, ops, fieldText, true);
}

FileSpec* FileDialogResult(const FileDialogState* state) {
  FileKind* kind = FileKindNew(state->kinds[state->current]);
  FileSpec* spec = FileSpecFromPath(state->fullPath, kind);
  FileKindFree(kind);
  return spec;
}

void FileDialogFinishFormats(const FileDialogState* state, FileDialogFormats* formats) {
  // Without formats the state's text kind has no format behind it, so its index is not handed
  // back.
  if (formats->count > 0) formats->current = state->current;
}

char* FileDialogMessage(uint16_t captionId, const char* first, const char* second) {
  char format[kMessageBufferSize];
  HostLoadString(ResModule(), captionId + 1, format, sizeof format);
  return FormatNewString(format, first, second);
}

bool FileDialogSystemChangeFolderFor(const char* text, char** remaining) {
  *remaining = nullptr;
  const char* slash = StrFindLastChar(text, '/');
  if (slash) {
    // "/x" changes to the root: keep its slash.
    uint32_t length = slash == text ? 1 : static_cast<uint32_t>(slash - text);
    char* folder = StrDuplicateN(text, length);
    bool changed = HostSetCurrentDirectory(folder);
    StrFree(folder);
    if (!changed) return false;
  }
  *remaining = StrDuplicate(LastComponent(text));
  return true;
}

bool FileDialogSystemIsFolder(const char* text) { return HostIsDirectory(text); }

bool FileDialogSystemParsePath(void*, const char* text, char* out, int32_t outSize) {
  return HostFullPath(text, out, outSize);
}

bool FileDialogSystemExists(void*, const FileSpec* spec) { return FileExists(spec); }

bool FileDialogSystemCanOpenForWriting(void*, const FileSpec* spec) {
  FileObject* file = FileOpen(spec, &FileModeShared);
  if (!file) return false;
  FileClose(file);
  return true;
}

bool FileDialogSystemCreateDirectory(const char* directory, const char* typed, char** path) {
  char* name = StrDuplicateN(typed, FileDialogNewDirMax);
  // name is either handed over as the path or freed after joining, so the caller has one string to
  // free in both cases. A directory already ending in "/", such as the root, gets no second slash.
  if (name[0] == '/') {
    *path = name;
  } else {
    *path = EndsWith(directory, "/") ? StrConcat(directory, name) : StrConcatList({directory, "/", name});
    StrFree(name);
  }
  return HostCreateDirectory(*path);
}
