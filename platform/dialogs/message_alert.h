// The file dialogs' messages: a task-modal message box without owner, above every program window and taking all
// input until answered, with the error icon, its caption from the string resources and a text already filled.
#pragma once
#include <cstdint>

void MessageAlertShow(uint16_t captionId, const char* text);
// Yes and No, No the default; true for Yes.
bool MessageAlertAskYesNo(uint16_t captionId, const char* text);
