#pragma once
// Whether the environment names a window system to show windows on. Qt-free and inline: the
// program asks before it loads its window module (window_module.h), and startQtPlatform asks
// again for the runs that load it anyway.
#include <cstdlib>

namespace qtv {

// DISPLAY or WAYLAND_DISPLAY set, or QT_QPA_PLATFORM naming a platform (offscreen, say).
inline bool windowSystemNamed() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace qtv
