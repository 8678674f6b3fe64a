// The length of a wave file; see WaveFile.h.
#include "formats/WaveFile.h"

#include "formats/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <unistd.h>

namespace vell {

namespace {

// Bytes of a chunk header (four-letter id, 32-bit size) and of the RIFF
// header before the first chunk ("RIFF", size, "WAVE").
constexpr uint64_t CHUNK_HEADER_BYTES = 8;
constexpr uint64_t RIFF_HEADER_BYTES = 12;
// The part of a "fmt " chunk that holds the byte rate, and where in it.
constexpr uint64_t FORMAT_BYTES = 16;
constexpr size_t BYTE_RATE_AT = 8;
constexpr uint64_t MS_PER_SECOND = 1000;

uint32_t U32(const unsigned char* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Reads exactly size bytes at offset; false when the file ends first.
bool ReadAt(int fd, uint64_t offset, unsigned char* into, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, into + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

int Duration(int fd) {
    unsigned char riff[RIFF_HEADER_BYTES];
    if (!ReadAt(fd, 0, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return -1;
    uint64_t at = RIFF_HEADER_BYTES;
    uint32_t byteRate = 0;
    for (int chunk = 0; chunk < WAVE_CHUNK_LIMIT; ++chunk) {
        unsigned char header[CHUNK_HEADER_BYTES];
        if (!ReadAt(fd, at, header, sizeof header)) return -1;
        const uint32_t size = U32(header + 4);
        at += CHUNK_HEADER_BYTES;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < FORMAT_BYTES) return -1;
            unsigned char format[FORMAT_BYTES];
            if (!ReadAt(fd, at, format, sizeof format)) return -1;
            byteRate = U32(format + BYTE_RATE_AT);
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (byteRate == 0) return -1;
            return static_cast<int>(
                std::min<uint64_t>(uint64_t(size) * MS_PER_SECOND / byteRate, INT32_MAX));
        }
        at += uint64_t(size) + (size & 1); // odd chunks are padded
    }
    return -1;
}

} // namespace

int WaveFileDurationMs(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return -1;
    const int ms = Duration(fd);
    ::close(fd);
    return ms;
}

} // namespace vell
