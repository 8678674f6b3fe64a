// The stream cutter; see StreamCutter.h.
#include "protocol/StreamCutter.h"

#include <algorithm>
#include <cstring>

namespace vell::protocol {

namespace {

int32_t Word(const uint8_t* p) {
    const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

} // namespace

CutResult StreamCutter::Feed(const uint8_t* data, size_t size, MessageSink& sink) {
    while (true) {
        // Take as much as the buffer has room for.
        const size_t take = std::min(size, buffer_.size() - held_);
        if (take > 0) {
            std::memcpy(buffer_.data() + held_, data, take);
            held_ += take;
            data += take;
            size -= take;
        }
        // Hand out every whole message at the front.
        size_t at = 0;
        while (held_ - at >= HEADER_BYTES) {
            const int32_t type = Word(buffer_.data() + at);
            const int32_t length = Word(buffer_.data() + at + 4);
            if (length < 0 || static_cast<size_t>(length) > MAX_PAYLOAD_BYTES) {
                held_ = 0;
                return CutResult::Broken;
            }
            const size_t whole = HEADER_BYTES + static_cast<size_t>(length);
            if (held_ - at < whole) break;
            const size_t start = at;
            at += whole;
            if (!sink.OnMessage(type, buffer_.data() + start + HEADER_BYTES,
                                static_cast<size_t>(length))) {
                held_ = 0;
                return CutResult::Stopped;
            }
        }
        if (at > 0) {
            std::memmove(buffer_.data(), buffer_.data() + at, held_ - at);
            held_ -= at;
        }
        // Every message fits the buffer, so a full buffer always had one to
        // hand out: the loop ends when the piece is used up.
        if (size == 0) return CutResult::Ok;
    }
}

} // namespace vell::protocol
