/*
 * Writes the content through one HistoryFile, then puts that single file in place with putInPlace.
 */
#include "view/whole_file.h"

#include "outputs/history_files.h"

namespace qtv {

void writeWholeFile(FileSystem& files, const std::string& path, std::string_view content) {
  HistoryFile file(files, path);
  file.writeText(content);
  HistoryFile* const node[] = {&file};
  putInPlace(node);
}

}  // namespace qtv
