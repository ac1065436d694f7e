/*
 * Creates the settings record on demand and sends both password calls through the same accessor,
 * so whichever function is called first brings the record into being.
 */
#include "app/preferences_record.h"

#include <cstring>

#include "platform/memory/memory.h"

namespace {

PreferencesRecord* gRecord = nullptr;

}  // namespace

PreferencesRecord* PrefsRecord() {
  if (!gRecord) {
    gRecord = static_cast<PreferencesRecord*>(MemAlloc(sizeof(PreferencesRecord)));
    std::memset(gRecord, 0, sizeof(PreferencesRecord));
  }
  return gRecord;
}

bool PrefsPasswordSet(const char* text) { return PasswordHashSet(&PrefsRecord()->password, text); }

bool PrefsPasswordMatches(const char* text) { return PasswordHashMatches(&PrefsRecord()->password, text); }
