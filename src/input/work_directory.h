#pragma once
// The work directory: the folder of every file of a run.
#include <string>
#include <string_view>


namespace qtv {

class FileReader;

// The path of `fileName` in the work directory: the system's separator ('/', on Windows '\\')
// is put between them unless the directory text already ends with one (or, on Windows, is a
// bare drive such as "C:"). On Windows every '/' of the directory becomes a '\\'.
std::string workDirectoryFile(std::string_view workDirectory, std::string_view fileName);

// True when both comdin.dat and u01.unf exist in the work directory (both are always tested).
bool requiredFilesExist(FileReader& files, std::string_view workDirectory);
// What the commands say of a folder that fails that test.
std::string notAWorkDirectoryText(std::string_view workDirectory);

}  // namespace qtv
