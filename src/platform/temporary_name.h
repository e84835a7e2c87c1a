#pragma once
// The names of our temporary files, so that a later run recognises one a process left behind
// (a kill -9, a power cut) and can tell whether that process may still be writing it:
//   <file it replaces>.qtv-<host>-<process id>-<unique>.tmp
// The host tells which machine's process ids the number belongs to: a folder shared by a
// cluster holds the temporaries of other machines, whose live processes look dead here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qtv {

struct TemporaryOwner {
  std::string host;
  std::uint64_t processId = 0;
};

// A host name as it stands in a temporary's name: characters other than letters, digits, '.'
// and '_' become '_', so the name holds no separator of its own.
inline std::string temporaryHostText(std::string_view host) {
  std::string text;
  for (const char c : host) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
    text += kept ? c : '_';
  }
  return text;
}

// What comes between the replaced file's name and the unique part: ".qtv-<host>-<id>-".
inline std::string temporaryInfix(const TemporaryOwner& owner) {
  return ".qtv-" + temporaryHostText(owner.host) + '-' + std::to_string(owner.processId) + '-';
}

inline constexpr std::string_view kTemporaryEnding = ".tmp";

// The owner written into the name of one of our temporaries; nothing for any other name.
inline std::optional<TemporaryOwner> temporaryOwner(std::string_view fileName) {
  if (!fileName.ends_with(kTemporaryEnding)) return std::nullopt;
  fileName.remove_suffix(kTemporaryEnding.size());
  const std::size_t uniqueDash = fileName.rfind('-');
  if (uniqueDash == std::string_view::npos || uniqueDash + 1 == fileName.size()) return std::nullopt;
  fileName = fileName.substr(0, uniqueDash);
  const std::size_t idDash = fileName.rfind('-');
  if (idDash == std::string_view::npos) return std::nullopt;
  const std::string_view id = fileName.substr(idDash + 1);
  if (id.empty() || id.size() > 19 || id.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  fileName = fileName.substr(0, idDash);
  const std::size_t mark = fileName.rfind(".qtv-");
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  TemporaryOwner owner{std::string(fileName.substr(mark + 5)), 0};
  if (owner.host != temporaryHostText(owner.host)) return std::nullopt;
  for (const char digit : id) owner.processId = owner.processId * 10 + static_cast<std::uint64_t>(digit - '0');
  return owner;
}

}  // namespace qtv
