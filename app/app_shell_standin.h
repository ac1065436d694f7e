// The application shell is built: this name stays for the code that included the stand-in.
#pragma once
#include "app/app_shell.h"
