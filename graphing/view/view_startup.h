// The view layer's start-up: fills what the engine leaves to its caller (the scheduler's view operations and
// idle source, the work areas' overlay and redraw hooks, the blend's memory check) and registers the pane's class. Idempotent; the
// application sets the preferences' part (WorkAreaSetDefaults, GraphTaskSetVerifyAllowed) itself.
#pragma once

void ViewLayerStartup();
