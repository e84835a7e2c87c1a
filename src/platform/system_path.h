#pragma once
// Paths as this system writes them. Linux joins with '/' and takes a backslash as part of a
// name; Windows joins with a backslash and takes '/' as one too, so what the program prints
// there is written with backslashes alone.
#include <cstddef>
#include <string>
#include <string_view>

namespace qtv {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

// `path` with each separator written as the system writes it.
inline std::string systemPath(std::string_view path) {
  std::string written(path);
  for (char& c : written) {
    if (kPathSeparators.find(c) != std::string_view::npos) c = kPathSeparator;
  }
  return written;
}

// True for a drive and nothing more ("C:"): it names the drive's current folder, which a name
// follows without a separator ("C:comdin.dat").
inline bool isBareDrive(std::string_view path) {
#ifdef _WIN32
  return path.size() == 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
#else
  (void)path;
  return false;
#endif
}

// The folder a path lies in: "." for a bare name ("C:" for "C:12x.dep" on Windows); a root keeps
// its separator ("/", "C:\\", and "C:/" on either system).
inline std::string folderOf(std::string_view path) {
  const std::size_t separator = path.find_last_of(kPathSeparators);
  if (separator == std::string_view::npos) return isBareDrive(path.substr(0, 2)) ? std::string(path.substr(0, 2)) : ".";
  const bool root = separator == 0 || (separator == 2 && path[1] == ':');
  return std::string(path.substr(0, root ? separator + 1 : separator));
}

// The name a path ends in: what follows its folder ("12x.dep" of "C:12x.dep" too).
inline std::string_view fileNameOf(std::string_view path) {
  const std::size_t separator = path.find_last_of(kPathSeparators);
  if (separator == std::string_view::npos) return isBareDrive(path.substr(0, 2)) ? path.substr(2) : path;
  return path.substr(separator + 1);
}

// The path of `name` in `folder`: joined by a separator unless the folder ends in one or is a
// bare drive ("C:" + "12x.dep" is "C:12x.dep").
inline std::string pathIn(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!isBareDrive(path) && (path.empty() || kPathSeparators.find(path.back()) == std::string_view::npos)) {
    path += kPathSeparator;
  }
  path += name;
  return path;
}

}  // namespace qtv
