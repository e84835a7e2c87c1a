#pragma once
// The system's message box with the stop icon and the buttons Retry and Cancel, and the one
// with OK alone that shows an error that ends the run.
#include <string_view>

#include "platform/platform.h"

namespace qtv {

class Win32MessageBox final : public MessageBox {
 public:
  MessageBoxAnswer show(std::string_view text, std::string_view caption) override;
};

// Shows `text` with the stop icon and OK, and returns when the user has read it.
void showFatalErrorBox(std::string_view text);

}  // namespace qtv
