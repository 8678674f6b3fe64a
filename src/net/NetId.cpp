// The installation's identity number; see NetId.h.
#include "net/NetId.h"

#include "formats/AtomicFile.h"

#include <random>
#include <string>
#include <vector>

namespace vell::net {

namespace {
// A file longer than this is not ours: ten digits and a line feed fit.
constexpr size_t NET_ID_FILE_MAX_BYTES = 32;
constexpr int64_t NET_ID_MAX = 2147483647;
constexpr int DECIMAL = 10;

// The number of the file's text, or 0 when it is not one of ours.
int32_t ParseNetId(const std::vector<uint8_t>& bytes) {
    int64_t v = 0;
    size_t k = 0;
    for (; k < bytes.size() && bytes[k] >= '0' && bytes[k] <= '9'; ++k) {
        v = v * DECIMAL + (bytes[k] - '0');
        if (v > NET_ID_MAX) return 0;
    }
    if (k == 0 || (k < bytes.size() && !(bytes[k] == '\n' && k + 1 == bytes.size()))) return 0;
    return static_cast<int32_t>(v);
}

} // namespace

int32_t NewNetId() {
    std::random_device source;
    std::uniform_int_distribution<int32_t> pick(1, static_cast<int32_t>(NET_ID_MAX));
    return pick(source);
}

int32_t LoadOrCreateNetId(const std::string& programFolder) {
    const std::string path = programFolder + NET_ID_FILE;
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(path, NET_ID_FILE_MAX_BYTES, bytes))
        if (const int32_t id = ParseNetId(bytes); id != 0) return id;
    const int32_t id = NewNetId();
    const std::string text = std::to_string(id) + "\n";
    WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()));
    return id;
}

} // namespace vell::net
