// Names typed into the file dialogs: the default button of Open, Save and Save with formats over a dialog
// without a window whose folders and files are a small fixed set, the full path of the text, and file specs
// made from it. The input: a byte choosing the run, one choosing the kind, one of answers, then the typed texts.
#include <cstdlib>
#include <set>
#include <string>

#include "host/files/directories.h"
#include "platform/files/file_dialog_logic.h"
#include "platform/files/file_kind.h"
#include "platform/files/file_spec.h"
#include "platform/text/str.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Answers {
  uint8_t bits;  // 1 files exist, 2 files can be written, 4 questions are answered Yes
};

const std::set<std::string> kFolders = {"docs", "sub", "..", "/"};
const std::set<std::string> kListable = {"", "sub", "/docs", ".."};

FileDialogOps Ops(Answers* answers) {
  FileDialogOps ops{};
  ops.data = answers;
  ops.refillLists = [](void*, const char* text, char** remaining) {
    std::string t = text;
    size_t slash = t.rfind('/');
    if (!kListable.count(slash == std::string::npos ? "" : t.substr(0, slash))) return false;
    *remaining = StrDuplicate(t.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
    return true;
  };
  ops.changeIntoFolder = [](void*, const char* text, const char*) { return kFolders.count(text) > 0; };
  ops.showName = [](void*, const char*) {};
  ops.selectKind = [](void*, uint16_t) {};
  ops.alert = [](void*, uint16_t, const char*) {};
  ops.askYesNo = [](void* data, uint16_t, const char*) { return (static_cast<Answers*>(data)->bits & 4) != 0; };
  ops.beep = [](void*) {};
  ops.parsePath = FileDialogSystemParsePath;
  ops.exists = [](void* data, const FileSpec*) { return (static_cast<Answers*>(data)->bits & 1) != 0; };
  ops.canOpenForWriting = [](void* data, const FileSpec*) { return (static_cast<Answers*>(data)->bits & 2) != 0; };
  return ops;
}

void CheckResult(const FileDialogState* state) {
  FileSpec* spec = FileDialogResult(state);
  char* path = FileSpecPathNew(spec);
  char small[16];
  FileSpecToPath(spec, small, sizeof small);
  if (FileSpec* again = FileSpecFromPath(path, spec->kind)) FileSpecFree(again);
  if (FileSpec* folder = FileSpecFolderOf(spec)) FileSpecFree(folder);
  StrFree(path);
  FileSpecFree(spec);
}

}  // namespace

void FuzzSetUp() {}

void FuzzSeeds(std::vector<FuzzBytes>* seeds) {
  // Names as a user types them, in each run.
  const char* names[] = {"graph", "graph.cxs", "sub/", "*.cxf", "../docs/picture.wmf", "/tmp/a b.cxr", "docs",
                         "a.b.c", "", "x/y/z.txt", "name.CXS"};
  uint8_t run = 0;
  for (const char* name : names) {
    FuzzBytes bytes = {run, static_cast<uint8_t>(run * 7 + 1), static_cast<uint8_t>(run % 8)};
    std::string text = std::string(name) + '\0' + "other.cxf";
    bytes.insert(bytes.end(), text.begin(), text.end());
    seeds->push_back(bytes);
    run = static_cast<uint8_t>((run + 1) % 3);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  uint8_t run = in.U8() % 3;
  uint16_t kind = in.U8() % FileKindCount;
  Answers answers{in.U8()};
  std::string typed = in.Text();
  std::string other = in.Text();

  char full[HostPathMax];
  HostFullPath(typed.c_str(), full, sizeof full);
  HostFullPath(typed.c_str(), full, 8);
  FileKind* fileKind = FileKindNew(kind);
  if (FileSpec* spec = FileSpecFromPath(typed.c_str(), fileKind)) FileSpecFree(spec);

  FileDialogState state;
  FileDialogFormat formatList[] = {{"Skeleton", nullptr}, {"Full", nullptr}, {"Picture", nullptr}};
  FileKind* formatKinds[3] = {FileKindNew(FileKindSkeleton), FileKindNew(FileKindFull), FileKindNew(kind)};
  for (int i = 0; i < 3; ++i) formatList[i].kind = formatKinds[i];
  FileDialogFormats formats{3, formatList, static_cast<uint16_t>(kind % 4)};
  if (run == 0) {
    uint16_t kinds[3] = {static_cast<uint16_t>(kind % 18), FileKindSkeleton, FileKindAll};  // Open's kinds
    FileDialogStateInitOpen(&state, static_cast<uint16_t>(1 + kind % 3), kinds);
  } else if (run == 1) {
    FileDialogStateInitSave(&state, fileKind);
  } else {
    FileDialogStateInitSaveFormat(&state, &formats);
  }
  FileDialogOps ops = Ops(&answers);
  if (FileDialogDefaultButton(&state, &ops, typed.c_str())) CheckResult(&state);
  if (FileDialogChooseKind(&state, &ops, static_cast<uint16_t>(kind % (state.kindCount ? state.kindCount : 1)),
                           other.c_str()))
    CheckResult(&state);
  if (run == 2) FileDialogFinishFormats(&state, &formats);
  FileDialogStateFree(&state);
  for (FileKind* k : formatKinds) FileKindFree(k);
  FileKindFree(fileKind);
  return 0;
}
