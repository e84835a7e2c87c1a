#pragma once
// The system's message box with the stop icon and the buttons Retry and Cancel.
#include "platform/platform.h"

namespace qtv {

class Win32MessageBox final : public MessageBox {
 public:
  MessageBoxAnswer show(std::string_view text, std::string_view caption) override;
};

}  // namespace qtv
