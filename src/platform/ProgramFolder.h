// The program folder: the one folder every data file is read from and
// written to. In a build tree or an unpacked copy it is the folder of the
// executable (recognised by the Languages folder beside it); in an installed
// copy it is the user's data folder, filled from the installed data without
// overwriting the user's files. Holds no game logic.
//
// Paths on Linux are bytes, and a folder's name need not be valid UTF-8;
// such a name does not survive a trip through QString. The folder is
// therefore found and filled with byte paths, and when its name cannot
// pass through Qt the program makes it the current folder and names it
// "./", so that every path Qt sees is a plain relative one.
#pragma once

#include <QString>

#include <string>

namespace vell {

// The folder beside the executable that marks a build tree or unpacked copy.
inline constexpr const char* PROGRAM_FOLDER_MARKER = "Languages";
// Where an installed copy keeps its read-only data, relative to the executable.
inline constexpr const char* INSTALLED_DATA_RELATIVE = "../share/vell";
// The user's data folder of an installed copy, under the data home.
inline constexpr const char* USER_DATA_SUBFOLDER = "vell";
// The program folder's name once it has been made the current folder.
inline constexpr const char* CURRENT_FOLDER = "./";

// Copies every file of `from` (recursively) that `to` does not hold yet;
// files already there are never replaced. Returns the number copied, or -1
// when `to` could not be created. Byte paths.
int FillMissingFilesAt(const std::string& from, const std::string& to);
// The program folder with a trailing '/', chosen as described above for an
// executable in `executableFolder`; `userDataFolder` is where an installed
// copy keeps its files. Byte paths.
std::string ChooseProgramFolderAt(const std::string& executableFolder,
                                  const std::string& userDataFolder);

// The folder of the running executable as the file system names it.
std::string ExecutableFolder();
// $XDG_DATA_HOME/vell, else $HOME/.local/share/vell (as bytes).
std::string UserDataFolder();
// True when the path comes back unchanged from QString (valid UTF-8).
bool PathPassesThroughQt(const std::string& path);
// The program folder of the running program, as Game::programFolder holds
// it: the folder's own path when Qt can carry it, else "./" after making
// it the current folder. "" when even that fails.
std::string EnterProgramFolder();

// The same with QString paths, for callers that have them (names that are
// valid UTF-8).
int FillMissingFiles(const QString& from, const QString& to);
QString ChooseProgramFolder(const QString& executableFolder, const QString& userDataFolder);
QString FindProgramFolder();

} // namespace vell
