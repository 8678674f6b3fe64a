// Regular-file reads, atomic replacement of whole files and the clean-up of
// their temporary files; see AtomicFile.h. POSIX calls are used directly
// because the standard library offers no fsync, no non-blocking open and no
// look at the kind of a file before opening it; nothing else in the core
// touches the file system this way.
#include "formats/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vell {

namespace {

// Attempts at finding an unused temporary name before giving up.
constexpr int TEMP_NAME_ATTEMPTS = 100;
// Permission bits kept from a file that is replaced.
constexpr mode_t PERMISSION_BITS = 07777;
// Permissions of a new file before the process umask is applied.
constexpr mode_t NEW_FILE_MODE = 0666;
// Links followed from the path of a write before giving up with ELOOP: the
// limit of the Linux kernel's own path walk (MAXSYMLINKS).
constexpr int SYMLINK_DEPTH_LIMIT = 40;
// The temporary files of atomic writes: ".vell-<pid>-<n>.tmp".
constexpr std::string_view TEMP_PREFIX = ".vell-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";
// Digits of the process id and of the counter in a temporary name: pids
// and the unsigned counter both fit in ten decimal digits.
constexpr size_t TEMP_NUMBER_DIGITS = 10;
// The reason of a refusal to read or replace anything but a regular file.
constexpr const char* NOT_REGULAR_REASON = "not a regular file";

std::atomic<unsigned> tempCounter{0};

void SetError(FileError* error, const std::string& step) {
    if (error) *error = FileError{FileFault::System, errno, step};
}

// What kind of file mode is, for a refusal: "a folder", "a named pipe", ...
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

void SetNotRegular(FileError* error, const std::string& path, mode_t mode) {
    if (error)
        *error = FileError{FileFault::NotRegular, 0,
                           "'" + path + "' is " + KindOf(mode) + ", not a regular file"};
}

// The folder part of a path, with its trailing '/', or "" for the current folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Where a write to path really lands: the end of a chain of symbolic links
// (which may not exist yet), else path itself. False with *error when the
// chain cannot be followed or ends at anything but a regular file.
bool ResolveTarget(const std::string& path, std::string& target, FileError* error) {
    std::string current = path;
    for (int depth = 0; depth <= SYMLINK_DEPTH_LIMIT; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) { // a new file (or a missing folder: the create says so)
                target = current;
                return true;
            }
            SetError(error, "cannot look at '" + current + "'");
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!S_ISREG(st.st_mode)) {
                SetNotRegular(error, current, st.st_mode);
                return false;
            }
            target = current;
            return true;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer);
        if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) {
            if (n >= 0) errno = ENAMETOOLONG;
            SetError(error, "cannot read the link '" + current + "'");
            return false;
        }
        std::string next(buffer, static_cast<size_t>(n));
        current = next.starts_with('/') ? next : FolderOf(current) + next;
    }
    errno = ELOOP;
    SetError(error, "cannot follow the links of '" + path + "'");
    return false;
}

void SyncFolder(const std::string& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // best effort: the rename itself has already happened
    ::close(fd);
}

// The decimal number of text, at most TEMP_NUMBER_DIGITS digits; false for
// anything else.
bool ParseDigits(std::string_view text, unsigned long long& value) {
    if (text.empty() || text.size() > TEMP_NUMBER_DIGITS) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

// True while a process of that id runs (or exists under another user).
bool ProcessRuns(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

std::string FileErrorReason(const FileError& error) {
    switch (error.fault) {
    case FileFault::System:
        return std::strerror(error.code);
    case FileFault::NotRegular:
        return NOT_REGULAR_REASON;
    case FileFault::None:
        break;
    }
    return {};
}

std::string FileErrorText(const FileError& error) {
    if (error.fault == FileFault::NotRegular) return error.step;
    return error.step + ": " + FileErrorReason(error);
}

int OpenRegularFile(const std::string& path, FileError* error) {
    // A look before opening: opening a device can have effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        SetError(error, "cannot open '" + path + "'");
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        SetNotRegular(error, path, st.st_mode);
        return -1;
    }
    // Non-blocking, so that a pipe swapped in meanwhile never waits for a
    // writer; the opened file is looked at again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open '" + path + "'");
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        SetError(error, "cannot look at '" + path + "'");
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        SetNotRegular(error, path, st.st_mode);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                   FileError* error) {
    bytes.clear();
    const int fd = OpenRegularFile(path, error);
    if (fd < 0) return false;
    bytes.resize(maxBytes);
    size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, bytes.data() + got, maxBytes - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, "cannot read '" + path + "'");
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         FileError* error) {
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        SetError(error, "no file name in '" + path + "'");
        return false;
    }
    std::string target;
    if (!ResolveTarget(path, target, error)) return false;
    const std::string folder = FolderOf(target);

    // A short name of our own, so that a long file name cannot make the
    // temporary name too long for the file system.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS && fd < 0; ++attempt) {
        temp = folder + std::string(TEMP_PREFIX) + std::to_string(::getpid()) + "-" +
               std::to_string(tempCounter.fetch_add(1)) + std::string(TEMP_SUFFIX);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error,
                 "cannot create a temporary file in '" + (folder.empty() ? "." : folder) + "'");
        return false;
    }

    // A replaced file keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & PERMISSION_BITS);

    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    if (!ok) SetError(error, "cannot write '" + temp + "'");
    if (ok && ::fsync(fd) != 0) {
        SetError(error, "cannot flush '" + temp + "'");
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        SetError(error, "cannot close '" + temp + "'");
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        SetError(error, "cannot replace '" + target + "'");
        ok = false;
    }
    if (!ok) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool IsTemporaryFileName(const std::string& name, long* pid) {
    std::string_view s(name);
    if (!s.starts_with(TEMP_PREFIX) || !s.ends_with(TEMP_SUFFIX)) return false;
    s = s.substr(TEMP_PREFIX.size(), s.size() - TEMP_PREFIX.size() - TEMP_SUFFIX.size());
    const size_t dash = s.find('-');
    if (dash == std::string_view::npos) return false;
    unsigned long long process = 0, counter = 0;
    if (!ParseDigits(s.substr(0, dash), process) || !ParseDigits(s.substr(dash + 1), counter))
        return false;
    if (process == 0 || process > static_cast<unsigned long long>(INT_MAX)) return false;
    if (pid) *pid = static_cast<long>(process);
    return true;
}

int RemoveStaleTemporaries(const std::string& folder) {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
    if (!dir) return 0;
    int removed = 0;
    const long self = static_cast<long>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        long pid = 0;
        if (!IsTemporaryFileName(name, &pid) || pid == self || ProcessRuns(pid)) continue;
        const std::string path = prefix + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace vell
