// Choosing and filling the program folder; see ProgramFolder.h.
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vell {

namespace fs = std::filesystem;

namespace {

// The link to the running executable (Linux).
constexpr const char* SELF_EXECUTABLE = "/proc/self/exe";
constexpr const char* DATA_HOME_BELOW_HOME = "/.local/share";

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// An absolute, lexically clean path (no "." or ".." parts), as bytes.
std::string Absolute(const std::string& path) {
    std::error_code error;
    fs::path p = fs::absolute(fs::path(path), error);
    // Without a usable current folder the path is cleaned as it was given, so a relative one stays
    // relative.
    if (error) p = fs::path(path);
    std::string clean = p.lexically_normal().native();
    // Normalising can leave a slash at the end: "/a/b/.." becomes "/a/", and this makes it "/a".
    // The size check keeps the root "/" whole.
    while (clean.size() > 1 && clean.back() == '/')
        clean.pop_back();
    return clean;
}

std::string QtPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString QtString(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

int FillMissingFilesAt(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::create_directories(fs::path(to), error);
    // Whether the folder exists now is what counts, not what create_directories reported.
    if (!fs::is_directory(fs::path(to), error)) return -1;
    // A source that is not there means nothing to copy, which is not a failure.
    if (!fs::is_directory(fs::path(from), error)) return 0;
    int copied = 0;
    fs::recursive_directory_iterator it(fs::path(from), error), end;
    // The increment sets `error` anew each round, so what the checks in the body leave in it does
    // not end the walk; a step that fails does, and the files copied so far still count.
    for (; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        // Keeps the subfolders: "/s/vell/Languages/x" below "/s/vell" becomes "Languages/x".
        const fs::path relative = it->path().lexically_relative(fs::path(from));
        const fs::path destination = fs::path(to) / relative;
        // Looks at the link itself, so a symbolic link of the user's counts as present even when
        // its target is gone.
        if (fs::exists(fs::symlink_status(destination, error))) continue;
        std::error_code ignored;
        fs::create_directories(destination.parent_path(), ignored);
        // A file that cannot be copied is passed over and not counted, and the rest still follow.
        if (!fs::copy_file(it->path(), destination, fs::copy_options::skip_existing, ignored))
            continue;
        // Installed files are read-only; the user's copies must be writable.
        fs::permissions(destination, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, ignored);
        ++copied;
    }
    return copied;
}

std::string ChooseProgramFolderAt(const std::string& executableFolder,
                                  const std::string& userDataFolder) {
    const std::string beside = Absolute(executableFolder);
    std::error_code error;
    // With the marker folder beside the executable, the user's data folder is neither created nor
    // filled.
    if (fs::is_directory(fs::path(beside) / PROGRAM_FOLDER_MARKER, error)) return WithSlash(beside);
    // For an executable in "/opt/x/bin" this gives "/opt/x/share/vell".
    const std::string installed = Absolute(beside + "/" + INSTALLED_DATA_RELATIVE);
    FillMissingFilesAt(installed, userDataFolder);
    return WithSlash(Absolute(userDataFolder));
}

std::string ExecutableFolder() {
    std::error_code error;
    // Reading the link gives the path's raw bytes, without a trip through QString; Qt's answer is
    // used only when this fails.
    const fs::path self = fs::read_symlink(SELF_EXECUTABLE, error);
    if (!error && self.is_absolute()) return self.parent_path().native();
    return QtPath(QCoreApplication::applicationDirPath());
}

std::string UserDataFolder() {
    // The data home of the XDG base directories, as the environment has it.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is passed over as if it were unset, and HOME is held to the same
    // rule below, with "/tmp" in its place.
    if (dataHome && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] == '/' ? home : "/tmp") + DATA_HOME_BELOW_HOME;
    }
    return WithSlash(base) + USER_DATA_SUBFOLDER;
}

bool PathPassesThroughQt(const std::string& path) {
    // Bytes that are not valid UTF-8 decode to a replacement character, which encodes to other
    // bytes, so the comparison fails.
    return QtPath(QtString(path)) == path;
}

std::string EnterProgramFolder() {
    const std::string folder = ChooseProgramFolderAt(ExecutableFolder(), UserDataFolder());
    if (PathPassesThroughQt(folder)) return folder;
    // Qt cannot name this folder: it becomes the current one, and every
    // path the program makes from it is relative.
    if (::chdir(folder.c_str()) != 0) return {};
    return CURRENT_FOLDER;
}

int FillMissingFiles(const QString& from, const QString& to) {
    return FillMissingFilesAt(QtPath(from), QtPath(to));
}

QString ChooseProgramFolder(const QString& executableFolder, const QString& userDataFolder) {
    return QtString(ChooseProgramFolderAt(QtPath(executableFolder), QtPath(userDataFolder)));
}

QString FindProgramFolder() {
    // Unlike EnterProgramFolder, this leaves the current folder as it is.
    return QtString(ChooseProgramFolderAt(ExecutableFolder(), UserDataFolder()));
}

} // namespace vell
