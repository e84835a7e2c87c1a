#pragma once
// <windows.h> for the program's windows. Its macro MessageBox (for MessageBoxA or
// MessageBoxW) would rename the program's own MessageBox interface wherever both are seen:
// the program calls MessageBoxW by that name.
#include <windows.h>
#undef MessageBox
