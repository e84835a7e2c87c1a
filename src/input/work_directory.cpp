#include "input/work_directory.h"

#include <string>

#include "text/fixed_text.h"
#include "platform/program_end.h"

namespace qtv {

namespace {

// The folder the box opens in: the current directory without its last three characters, then
// "work" (started in /home/ana/models/bin, the box opens in /home/ana/models/work).
std::string initialFolder(const std::string& current) {
  return current.substr(0, current.size() > 3 ? current.size() - 3 : 0) + "work";
}

}  // namespace

std::string workDirectoryFile(std::string_view workDirectory, std::string_view fileName) {
  std::string path(withoutTrailingBlanks(workDirectory));
  if (path.empty() || path.back() != '/') path += '/';
  path += fileName;
  return path;
}

bool requiredFilesExist(FileSystem& files, std::string_view workDirectory) {
  // Any name but a folder counts: what is not a readable file is reported when it is opened.
  const auto isFile = [&files](const std::string& path) {
    return files.exists(path) && !files.isDirectory(path);
  };
  const bool description = isFile(workDirectoryFile(workDirectory, "comdin.dat"));
  const bool results = isFile(workDirectoryFile(workDirectory, "u01.unf"));
  return description && results;
}

std::string selectWorkDirectory(Platform& platform, std::string& lastChosenFile) {
  for (;;) {
    const auto current = platform.files.currentDirectory();
    if (!current) throw ProgramEnd{0};
    FileOpenRequest request{"Select Any File in the Work Directory", "All files", "*",
                            initialFolder(*current), lastChosenFile};
    if (const auto chosen = platform.fileOpenBox.choose(request)) {
      lastChosenFile = *chosen;
      return chosen->substr(0, chosen->rfind('/') + 1);
    }
    platform.console.writePrompt(" Input Working Directory:");
    const auto line = platform.console.readLine();
    if (!line) throw FatalError("standard input: the input ended while the work directory was asked for");
    const std::string candidate(withoutTrailingBlanks(*line));
    if (!candidate.empty() && platform.files.isDirectory(candidate)) return candidate;
    platform.console.writeLine(" Directory doesn't exist");
  }
}

}  // namespace qtv
