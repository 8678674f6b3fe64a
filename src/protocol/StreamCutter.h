// The stream cutter: the receive buffer of one connection. Bytes go in as
// the transport hands them (any pieces); whole messages come out, in
// order, to a sink. A message is held until its last byte is in; several
// in one piece are all handed out. A header that announces a payload
// longer than MAX_PAYLOAD_BYTES, or a negative one, can never be completed
// in the buffer: the stream is broken and its connection must be closed.
#pragma once

#include "protocol/Protocol.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vell::protocol {

class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // One whole message. Returns false to stop the cutting (the connection
    // was closed); the bytes not yet handed out are then dropped.
    virtual bool OnMessage(int32_t type, const uint8_t* payload, size_t size) = 0;
};

enum class CutResult {
    Ok,      // every whole message was handed out; the rest waits
    Broken,  // an impossible header: close the connection
    Stopped, // the sink stopped the cutting
};

class StreamCutter {
  public:
    CutResult Feed(const uint8_t* data, size_t size, MessageSink& sink);
    // Bytes held for the next message.
    size_t Held() const { return held_; }
    void Clear() { held_ = 0; }

  private:
    std::array<uint8_t, RECEIVE_BUFFER_BYTES> buffer_{};
    size_t held_ = 0;
};

} // namespace vell::protocol
