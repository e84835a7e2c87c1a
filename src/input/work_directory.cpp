#include "input/work_directory.h"

#include <string>

#include "platform/file_reader.h"
#include "platform/system_path.h"
#include "text/fixed_text.h"
#include "text/printable_text.h"

namespace qtv {

std::string workDirectoryFile(std::string_view workDirectory, std::string_view fileName) {
  return pathIn(systemPath(withoutTrailingBlanks(workDirectory)), fileName);
}

bool requiredFilesExist(FileReader& files, std::string_view workDirectory) {
  // Any name but a folder counts: what is not a readable file is reported when it is opened.
  const auto isFile = [&files](const std::string& path) {
    return files.exists(path) && !files.isDirectory(path);
  };
  const bool description = isFile(workDirectoryFile(workDirectory, "comdin.dat"));
  const bool results = isFile(workDirectoryFile(workDirectory, "u01.unf"));
  return description && results;
}

std::string notAWorkDirectoryText(std::string_view workDirectory) {
  return printableText(workDirectory) + ": not a work directory: comdin.dat and u01.unf are needed";
}

}  // namespace qtv
