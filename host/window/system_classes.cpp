/*
 * Runs the register function of six native controls in turn, so another native control needs its
 * call added here to be found by name.
 */
#include "host/window/system_classes.h"

#include "host/window/button_control.h"
#include "host/window/combo_box_control.h"
#include "host/window/edit_control.h"
#include "host/window/list_box_control.h"
#include "host/window/scroll_bar_control.h"
#include "host/window/static_control.h"

void SystemClassesRegister() {
  ButtonControlRegister();
  EditControlRegister();
  ScrollBarControlRegister();
  StaticControlRegister();
  ListBoxControlRegister();
  ComboBoxControlRegister();
}
