// Window modules qtv must refuse: built with QTV_MODULE_VERSION, one of another version of the
// program, whose table may be laid out otherwise; built without, one lacking the entry point.
#include "window_module.h"

#ifdef QTV_MODULE_VERSION
extern "C" const qtv::WindowModule* qtvWindowModule() {
  static const qtv::WindowModule module{QTV_MODULE_VERSION, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &module;
}
#endif
