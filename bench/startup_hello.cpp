// The floor of startup_bench: a C++ program that links the C++ runtime and nothing else, and
// writes one line through it, as `qtv --version` does.
#include <iostream>

int main() {
  std::cout << "hello\n";
  return 0;
}
