#include "app/prefs_password_prompt_standin.h"

void PrefsPasswordPrompt(const char*, PrefsPromptActionFn, void*) {}
void PrefsOpenCommand() {}
