#include "host/window/system_classes.h"

#include "host/window/button_control.h"
#include "host/window/edit_control.h"
#include "host/window/scroll_bar_control.h"

void SystemClassesRegister() {
  ButtonControlRegister();
  EditControlRegister();
  ScrollBarControlRegister();
}
