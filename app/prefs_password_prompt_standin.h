// Stand-in for the Preferences window's commands until it lands, with its names and signatures: the password
// prompt runs nothing (the guarded action waits for the real prompt) and Preferences opens nothing.
#pragma once

struct WindowRecord;

using PrefsPromptAction = void (*)(void* data);

// A modal prompt with the message and a password field; Ok (enabled only while the field holds the password)
// closes it and runs the action with data. Returns the prompt's window.
WindowRecord* PrefsPasswordPrompt(const char* message, PrefsPromptAction action, void* data);
void PrefsOpenCommand();
