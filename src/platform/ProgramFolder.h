// The program folder: the one folder every data file is read from and
// written to. In a build tree or an unpacked copy it is the folder of the
// executable (recognised by the Languages folder beside it); in an installed
// copy it is the user's data folder, filled from the installed data without
// overwriting the user's files. Holds no game logic.
#pragma once

#include <QString>

namespace vell {

// The folder beside the executable that marks a build tree or unpacked copy.
inline constexpr const char* PROGRAM_FOLDER_MARKER = "Languages";
// Where an installed copy keeps its read-only data, relative to the executable.
inline constexpr const char* INSTALLED_DATA_RELATIVE = "../share/vell";

// Copies every file of `from` (recursively) that `to` does not hold yet;
// files already there are never replaced. Returns the number copied, or -1
// when `to` could not be created.
int FillMissingFiles(const QString& from, const QString& to);

// The program folder with a trailing '/', chosen as described above for an
// executable in `executableFolder`. `userDataFolder` is where an installed
// copy keeps its files (the caller passes QStandardPaths::AppDataLocation).
QString ChooseProgramFolder(const QString& executableFolder, const QString& userDataFolder);

// ChooseProgramFolder for the running executable.
QString FindProgramFolder();

} // namespace vell
