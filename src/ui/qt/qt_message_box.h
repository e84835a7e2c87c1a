#pragma once
// Retry/Cancel questions in a QMessageBox with the critical (stop) icon.
#include "platform/platform.h"

namespace qtv {

// Needs a QApplication.
class QtMessageBox final : public MessageBox {
 public:
  MessageBoxAnswer show(std::string_view text, std::string_view caption) override;
};

// A failure that ends the run, for a user who may not see the console: a box with the
// critical icon and OK, returning once it is closed.
void showFatalErrorBox(std::string_view text);

}  // namespace qtv
