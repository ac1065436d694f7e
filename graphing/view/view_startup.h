// The view layer's start-up: fills what the engine leaves to its caller (the scheduler's view operations and
// idle source, the work areas' overlay and redraw hooks, the blend's memory check) and registers the pane's class. Idempotent; the
// application sets the preferences' part (WorkAreaSetDefaults, GraphTaskSetVerifyAllowed) itself.
#pragma once

void ViewLayerStartup();
// The same wiring over the layers' hooks only, for the application, which makes the tables and pools below in
// its own order and registers the pane's class itself: nothing it made is made again.
void ViewLayerWire();
