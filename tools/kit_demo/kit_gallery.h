// A window holding one control of each kit class in its main states, for looking at the kit on a display
// and for comparing the headless rendering with a real one.
#pragma once

struct WindowRecord;

// The gallery window, shown, in the main window.
WindowRecord* KitGalleryShow();
