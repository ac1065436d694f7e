// Stand-in for the Preferences window's commands until it lands: the password prompt runs nothing (the guarded
// action waits for the real prompt) and Preferences opens nothing.
#pragma once

using PrefsPromptActionFn = void (*)(void* data);

// A modal prompt with the message and a password field; Ok (enabled only while the field holds the password)
// closes it and runs the action with data.
void PrefsPasswordPrompt(const char* message, PrefsPromptActionFn action, void* data);
void PrefsOpenCommand();
