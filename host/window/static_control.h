// The native static text ("static"): its text wrapped at spaces in the dialog's font, left-aligned or centred
// (SS_CENTER). A label's "&x" shows x underlined as its mnemonic; with SS_NOPREFIX (outside text such as a
// folder's path) '&' is shown as it is. It takes no input: presses go to the window below it.
#pragma once

void StaticControlRegister();
