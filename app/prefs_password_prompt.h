// The password prompt that guards the preferences and the documents: a modal window with a message, a
// password field and "Cancel" / "Ok". Ok is enabled exactly while the field holds the password (byte-wise,
// case-sensitive, checked on each key); Ok closes the prompt and runs the action, Cancel or Escape only close
// it, and Return acts as Ok only while Ok is enabled. With no password set the action runs at once.
#pragma once
#include <cstdint>

struct ControlRecord;
struct WindowRecord;

constexpr uint16_t PrefsAccessPromptText = 3004;  // "The correct password is needed to access ..."
constexpr uint16_t PrefsSavePromptText = 3005;    // "... to save the preferences ..."
constexpr uint16_t PrefsPasswordLabelText = 3006;  // "Password:"
constexpr uint16_t PrefsCancelText = 3007;         // "Cancel"
constexpr uint16_t PrefsOkText = 3001;             // "Ok"
// Characters a password field takes: the prompt's, the Access panel's and the new password's alike (the kit's
// field takes 8 unless told; a password longer than what the prompt takes could never be typed).
constexpr int16_t PrefsPasswordMaxLength = 32;

using PrefsPromptAction = void (*)(void* data);

// True when a password is set (the prompts have something to check).
bool PrefsPasswordIsSet();

// Shows the prompt and returns its window (the answer comes later, from the event loop); with no password
// set runs action(data) at once and returns null. The message is copied.
WindowRecord* PrefsPasswordPrompt(const char* message, PrefsPromptAction action, void* data);

// A password field of PrefsPasswordMaxLength characters. In a modal window the window's key handler hands it
// the keys.
ControlRecord* PrefsAddPasswordField(ControlRecord* parent, void (*onChange)(ControlRecord* c, const char* text),
                                     void* data);

// Tests: the prompt's parts (null when w is not a prompt).
struct PrefsPromptParts {
  ControlRecord* field;
  ControlRecord* ok;
  ControlRecord* cancel;
};
bool PrefsPasswordPromptParts(WindowRecord* w, PrefsPromptParts* out);
