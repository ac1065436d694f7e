/*
 * Gives callers something to link against; neither function changes any state.
 */
#include "app/prefs_password_prompt_standin.h"

WindowRecord* PrefsPasswordPrompt(const char*, PrefsPromptAction, void*) { return nullptr; }
void PrefsOpenCommand() {}
