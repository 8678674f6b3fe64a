// The ban list and its file; see BanList.h.
#include "server/BanList.h"

#include "formats/AtomicFile.h"

#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <sys/stat.h>
#include <vector>

namespace vell {

namespace {
// What the file starts with when the server writes it.
constexpr const char* BAN_FILE_HEADING =
    "# Addresses vell-server refuses at accept, one a line (vell-tool admin ban/unban).\n";
} // namespace

// Load, Contains, Add and Remove all pass through here, so two spellings of one address are the
// same entry in the set.
std::string BanList::Canonical(const std::string& address) {
    QHostAddress a;
    if (address.empty() || !a.setAddress(QString::fromStdString(address))) return {};
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    if (isV4) return QHostAddress(v4).toString().toStdString();
    // The scope names a network interface of this computer; without it a link-local address
    // matches whichever interface it came in on.
    a.setScopeId(QString());
    return a.toString().toStdString();
}

bool BanList::Load(const std::string& path, int* skipped) {
    // Kept even when the file is missing, so that the first Add knows where to create it.
    path_ = path;
    addresses_.clear();
    if (skipped) *skipped = 0;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return true; // no file yet: nobody is banned
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, BAN_FILE_LIMIT, bytes)) return false;
    std::string line;
    // Handles one collected line: cuts the comment, trims both ends, then adds the address. Blank
    // and comment-only lines are not counted as skipped.
    const auto take = [&] {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos) {
            const std::string a = Canonical(line.substr(start));
            if (a.empty()) {
                if (skipped) ++*skipped;
            } else {
                addresses_.insert(a);
            }
        }
        line.clear();
    };
    for (uint8_t b : bytes) {
        if (b == '\n')
            take();
        else
            line += static_cast<char>(b);
    }
    // The last line may lack its line feed. After a final line feed the line is empty and nothing
    // happens.
    take();
    return true;
}

bool BanList::Contains(const std::string& address) const {
    const std::string a = Canonical(address);
    return !a.empty() && addresses_.count(a) > 0;
}

// The text is built anew from the heading and the given set, so comments and unreadable lines of
// the old file are not carried over.
bool BanList::Save(const std::set<std::string>& addresses, std::string* error) const {
    if (path_.empty()) return true; // a list without a file (tests)
    std::string text = BAN_FILE_HEADING;
    for (const std::string& a : addresses)
        text += a + "\n";
    FileError failure;
    if (WriteFileAtomically(path_, std::vector<uint8_t>(text.begin(), text.end()), &failure))
        return true;
    if (error) *error = FileErrorText(failure);
    return false;
}

bool BanList::Add(const std::string& address, std::string* error) {
    const std::string a = Canonical(address);
    if (a.empty()) {
        if (error) *error = "'" + address + "' is not an address";
        return false;
    }
    // The change is made on a copy and taken over only once the file is written, so memory and
    // file do not drift apart.
    std::set<std::string> next = addresses_;
    next.insert(a);
    if (!Save(next, error)) return false;
    addresses_ = std::move(next);
    return true;
}

bool BanList::Remove(const std::string& address, std::string* error) {
    const std::string a = Canonical(address);
    // The lookup uses the canonical text, so an address can be removed in another spelling than
    // the one it was banned in.
    if (a.empty() || addresses_.count(a) == 0) {
        if (error) *error = "'" + address + "' is not banned";
        return false;
    }
    std::set<std::string> next = addresses_;
    next.erase(a);
    if (!Save(next, error)) return false;
    addresses_ = std::move(next);
    return true;
}

} // namespace vell
