#include "window_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/program_end.h"
#include "text/printable_text.h"

namespace qtv {

namespace {

// The module's path: beside the program's own file, wherever the program was started from and
// through whatever link, in the build as where it is installed.
std::string modulePath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    throw FatalError(std::string(QTV_WINDOW_MODULE) +
                     ": cannot load the window module: the program's own folder, where it lies, is unknown: " +
                     error.message());
  }
  return (program.parent_path() / QTV_WINDOW_MODULE).string();
}

// What the dynamic loader said of the last call that failed.
std::string loaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "the dynamic loader gives no reason";
}

[[noreturn]] void failToLoad(const std::string& path, std::string reason) {
  // The loader's words start with the file's name when the fault is in the module itself.
  if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
  throw FatalError(printableText(path) + ": cannot load the window module: " + printableText(reason));
}

const WindowModule* load() {
  const std::string path = modulePath();
  // Every symbol bound now: one the program lacks is said here, before anything runs.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) failToLoad(path, loaderError());
  const auto entry = reinterpret_cast<const WindowModule* (*)()>(dlsym(module, "qtvWindowModule"));
  if (entry == nullptr) failToLoad(path, loaderError());
  const WindowModule* table = entry();
  // The table's layout is the program's of the same version only.
  if (std::string_view(table->version) != QTV_VERSION) {
    failToLoad(path, std::string("it is of qtv ") + table->version + ", this program is qtv " QTV_VERSION);
  }
  return table;
}

}  // namespace

const WindowModule& loadWindowModule() {
  // Never unloaded: Qt keeps threads and handlers that outlive any use of it.
  static const WindowModule* const module = load();
  return *module;
}

}  // namespace qtv
