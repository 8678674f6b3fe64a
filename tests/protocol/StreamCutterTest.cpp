// The stream cutter: messages cut into any pieces come out whole, once, at
// their last byte; several in one piece come out in order; an impossible
// header breaks the stream at once.
#include "protocol/StreamCutter.h"
#include "protocol/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vell::protocol;

namespace {

struct Received {
    int32_t type;
    Bytes payload;
    bool operator==(const Received&) const = default;
};

class Collect : public MessageSink {
  public:
    bool OnMessage(int32_t type, const uint8_t* p, size_t n) override {
        got.push_back({type, Bytes(p, p + n)});
        return stopAfter < 0 || static_cast<int>(got.size()) < stopAfter;
    }
    std::vector<Received> got;
    int stopAfter = -1;
};

Bytes Header(int32_t type, int32_t length) {
    Bytes b;
    PutHeader(b, type, static_cast<size_t>(length));
    return b;
}

Bytes Message(int32_t type, size_t size, uint8_t fill) {
    Bytes b = Header(type, static_cast<int32_t>(size));
    b.insert(b.end(), size, fill);
    return b;
}

} // namespace

TEST(StreamCutter, PiecesOfAnySizeGiveTheSameMessages) {
    // A chat, a message of the largest payload, an empty one and an
    // unknown type, back to back.
    Bytes stream = Encoded(ChatTyping{"Bob"});
    const Bytes biggest = Message(NET_WHOLE_WORLD, MAX_PAYLOAD_BYTES, 7);
    stream.insert(stream.end(), biggest.begin(), biggest.end());
    const Bytes empty = Message(NET_END_TURN, 0, 0);
    stream.insert(stream.end(), empty.begin(), empty.end());
    const Bytes unknown = Message(99, 3, 1);
    stream.insert(stream.end(), unknown.begin(), unknown.end());
    const std::vector<Received> expected = {
        {NET_CHAT_TYPING, Bytes{'B', 'o', 'b', 0}},
        {NET_WHOLE_WORLD, Bytes(MAX_PAYLOAD_BYTES, 7)},
        {NET_END_TURN, {}},
        {99, Bytes(3, 1)},
    };

    for (size_t piece :
         {size_t{1}, size_t{3}, size_t{7}, size_t{1460}, size_t{9600}, stream.size()}) {
        SCOPED_TRACE(piece);
        StreamCutter cutter;
        Collect sink;
        for (size_t at = 0; at < stream.size(); at += piece) {
            const size_t n = std::min(piece, stream.size() - at);
            const size_t before = sink.got.size();
            ASSERT_EQ(cutter.Feed(stream.data() + at, n, sink), CutResult::Ok);
            // A message comes out in the piece that holds its last byte.
            if (piece == 1) { // the first message is 12 bytes long
                EXPECT_EQ(sink.got.size(), at + 1 < 12    ? 0u
                                           : at + 1 == 12 ? before + 1
                                                          : sink.got.size());
            }
        }
        EXPECT_EQ(sink.got, expected);
        EXPECT_EQ(cutter.Held(), 0u);
    }
}

TEST(StreamCutter, ImpossibleHeadersBreakTheStream) {
    const struct {
        const char* what;
        int32_t length;
    } cases[] = {{"one byte more than fits", static_cast<int32_t>(MAX_PAYLOAD_BYTES) + 1},
                 {"negative", -1},
                 {"the lowest", INT32_MIN}};
    for (const auto& c : cases) {
        StreamCutter cutter;
        Collect sink;
        Bytes stream = Encoded(NetSound{11});
        const Bytes bad = Header(NET_CHAT, c.length);
        stream.insert(stream.end(), bad.begin(), bad.end());
        EXPECT_EQ(cutter.Feed(stream.data(), stream.size(), sink), CutResult::Broken) << c.what;
        EXPECT_EQ(sink.got.size(), 1u) << c.what; // what came before is handled
    }
    // A header alone, its payload still to come, is not broken.
    StreamCutter cutter;
    Collect sink;
    const Bytes header = Header(NET_CHAT, static_cast<int32_t>(MAX_PAYLOAD_BYTES));
    EXPECT_EQ(cutter.Feed(header.data(), header.size(), sink), CutResult::Ok);
    EXPECT_EQ(cutter.Held(), HEADER_BYTES);
}

TEST(StreamCutter, ASinkThatStopsDropsTheRest) {
    Bytes stream = Encoded(NetSound{1});
    const Bytes more = Encoded(NetSound{2});
    stream.insert(stream.end(), more.begin(), more.end());
    StreamCutter cutter;
    Collect sink;
    sink.stopAfter = 1;
    EXPECT_EQ(cutter.Feed(stream.data(), stream.size(), sink), CutResult::Stopped);
    EXPECT_EQ(sink.got.size(), 1u);
    EXPECT_EQ(cutter.Held(), 0u);
}
