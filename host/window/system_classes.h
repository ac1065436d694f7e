// The window classes the window system brings with it: the native controls "button", "edit" and
// "scrollbar". They are registered the first time a class is looked for, and again after a reset.
#pragma once

void SystemClassesRegister();
