// Installs the control kit into the window layer below it (the table through which windows find, draw and
// dispatch to their controls, register the kit's classes and use the kit's window helpers). Call it before the
// platform starts.
#pragma once

void ControlKitInstall();
