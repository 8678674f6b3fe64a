// Bounded reads and atomic replacement of whole files; see AtomicFile.h.
// POSIX calls are used directly because the standard library offers no
// fsync; nothing else in the core touches the file system this way.
#include "formats/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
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

std::atomic<unsigned> tempCounter{0};

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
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

// Where a write to path really lands: the target of a symbolic link, else path.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buffer[PATH_MAX];
        if (::realpath(path.c_str(), buffer)) return buffer;
    }
    return path;
}

void SyncFolder(const std::string& folder) {
    const std::string name = folder.empty() ? std::string(".") : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // best effort: the rename itself has already happened
    ::close(fd);
}

} // namespace

bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // Non-blocking, so that opening a pipe never waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    bytes.resize(maxBytes);
    size_t got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, bytes.data() + got, maxBytes - got);
        if (n < 0) {
            if (errno == EINTR) continue;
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
                         std::string* error) {
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        SetError(error, "no file name in '" + path + "'");
        return false;
    }
    const std::string target = ResolveTarget(path);
    const std::string folder = FolderOf(target);

    // A short name of our own, so that a long file name cannot make the
    // temporary name too long for the file system.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < TEMP_NAME_ATTEMPTS && fd < 0; ++attempt) {
        temp = folder + ".vell-" + std::to_string(::getpid()) + "-" +
               std::to_string(tempCounter.fetch_add(1)) + ".tmp";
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

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace vell
