// Alerts: a small modal dialog window with an icon (Stop, Information or Caution), a message in a caption box
// and one or two push buttons (the first is OK, the default). Return presses OK, Escape the second button.
// AlertShow returns at once and the answer comes through the done callback from the event loop; the blocking
// forms wait in a nested loop that takes only the alert's messages and every key, and runs no timers.
#pragma once
#include <cstdint>

#include "controls/control_record.h"

struct GraphicsPort;
struct KeyRecord;
struct WindowRecord;

enum AlertKind : int16_t {
  AlertStop = 128,
  AlertInformation = 129,
  AlertCaution = 130,
};

using AlertDoneFn = void (*)(void* data, bool okChosen);

// The state of one open alert: the user data of its window and of both buttons, freed when the alert goes.
struct AlertBox {
  WindowRecord* window;
  AlertDoneFn done;
  void* data;
  ControlRecord* okButton;
  ControlRecord* secondButton;  // null with one button
};

// The alert window (already shown); parent null means the main port; title and secondText may be null.
WindowRecord* AlertShowTitled(GraphicsPort* parent, const char* title, int16_t kind, const char* message,
                              const char* okText, const char* secondText, AlertDoneFn done, void* data);
WindowRecord* AlertShow(GraphicsPort* parent, int16_t kind, const char* message, const char* okText,
                        const char* secondText, AlertDoneFn done, void* data);
// True when OK was chosen; false also when the alert window went away without an answer.
bool AlertShowModalTitled(GraphicsPort* parent, const char* title, int16_t kind, const char* message,
                          const char* okText, const char* secondText);
bool AlertShowModal(GraphicsPort* parent, int16_t kind, const char* message, const char* okText, const char* secondText);
bool AlertShowAny(bool modal, GraphicsPort* parent, const char* title, int16_t kind, const char* message,
                  const char* okText, const char* secondText, AlertDoneFn done, void* data);

struct AlertAnswer {
  uint8_t waiting;
  uint8_t answer;
};
void AlertModalDone(void* answer, bool okChosen);
void AlertButtonAction(ControlRecord* button);
void AlertKeyHandler(WindowRecord* window, KeyRecord* key, int16_t x, int16_t y);

// The alerts the layers below show through hooks: the memory check's Stop alert and the driver warning.
void AlertInstallHooks();
void AlertMemoryCheck(void* data, int16_t actionIndex);
void AlertDeviceWarning(const char* caption, const char* text);
