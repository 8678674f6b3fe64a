// vell-server's metrics: the fixed labels its free-form reasons get, the
// traffic meter between the session and the transport (counts both ways,
// hands everything on, cannot be made to grow by unknown types), and the
// admin command `metrics` of the real program over loopback after a whole
// game, a peer that sends before its connect attempt and one of another
// version.
#include "Programs.h"

#include "protocol/Messages.h"
#include "server/ServerMetrics.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vell {
namespace {

using namespace protocol;
using test::Program;
using test::RunAdmin;
using test::ServerProcess;
using test::SHORT_WAIT_MS;
using test::StartClient;
using test::WaitUntil;

// The samples of a metrics text: "name{labels}" -> value.
std::map<std::string, std::string> Samples(const std::string& text) {
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The last blank parts series from value, since a label value may hold blanks itself:
        // `a{t="x y"} 1` gives the key `a{t="x y"}` and the value "1". A line without a blank
        // would become its own key and value, as npos + 1 wraps to 0.
        const size_t space = line.rfind(' ');
        // Checked before the assignment below, which would quietly replace the first value of a
        // repeated series.
        EXPECT_EQ(out.count(line.substr(0, space)), 0u) << "a series twice: " << line;
        out[line.substr(0, space)] = line.substr(space + 1);
    }
    return out;
}

// Ends each line with a newline, so that Samples reads a list of lines just as it reads the output
// of the admin command.
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

// Several reasons carry a number or a player's name ("hex 37", "names Mallory"), yet each row
// expects one fixed label. So the number of series stays bounded, whatever peers send. A reason
// that matches nothing known must come out as "other", not as its own text.
TEST(ServerMetrics, ReasonsGetFixedLabels) {
    const struct {
        const char* reason;
        const char* label;
    } messages[] = {
        {"malformed", "malformed"},
        {"malformed or longer than 511 characters", "malformed"},
        {"not accepted yet", "not_accepted"},
        {"its connect attempt was refused", "not_accepted"},
        {"a second connect attempt", "not_accepted"},
        {"no game is running", "no_game"},
        {"it plays no colour", "not_its_turn"},
        {"not its colour's turn", "not_its_turn"},
        {"its colour is played by the computer", "not_its_turn"},
        {"its colour is taken over already", "not_its_turn"},
        {"sea turned into land at hex 37", "illegal_change"},
        {"land turned into sea at hex 40", "illegal_change"},
        {"colour 5 is not in play at hex 41", "illegal_change"},
        {"colour 3 is not its own", "not_its_own"},
        {"the speaker line names Mallory", "not_its_own"},
        {"not its own name", "not_its_own"},
        {"the host sees no winner", "false_victory"},
        {"meant for joined programs", "not_for_host"},
        {"unknown message type 99", "not_for_host"},
        {"sounds come only from the host's own notices", "not_for_host"},
        {"something new", "other"},
    };
    for (const auto& c : messages)
        EXPECT_EQ(ServerMetrics::MessageRefusalLabel(c.reason), c.label) << c.reason;
    // Similar wording must not mislead the lookup: three reasons start with "more than" and a
    // number but mean message_flood, byte_flood and output_unread, and "kicked: banned from 10
    // connections" counts as kicked although it also holds the word "banned".
    const struct {
        const char* reason;
        const char* label;
    } connections[] = {
        {"banned", "banned"},
        {"too many connections (64)", "full"},
        {"more than 64 connections", "full"},
        {"the server is stopping", "stopping"},
        {"more than 2000 messages in 10 s", "message_flood"},
        {"more than 1000000 bytes in 10 s", "byte_flood"},
        {"a header announces a payload longer than 9592 bytes or a negative one", "broken_stream"},
        {"no connect attempt within 10 s", "connect_timeout"},
        {"more than 1048576 bytes of output unread", "output_unread"},
        {"kicked: banned from 10 connections", "kicked"},
        {"took too long", "turn_timeout"},
        {"", "other"},
    };
    for (const auto& c : connections)
        EXPECT_EQ(ServerMetrics::ConnectionRefusalLabel(c.reason), c.label) << c.reason;
}

// The far side of the meter: what the transport was asked to do, and what
// the session was handed.
class Recorder : public net::Transport, public net::TransportEvents {
  public:
    void Send(net::ConnectionId id, const uint8_t* data, size_t size) override {
        // Appended per connection, so a test compares the whole byte stream and not the pieces it
        // came in.
        sent[id].append(reinterpret_cast<const char*>(data), size);
    }
    void Close(net::ConnectionId id) override { closed.push_back(id); }
    // Derived from the id, so the answer proves that the meter passed the right id on: connection
    // 3 gives 30.
    size_t Pending(net::ConnectionId id) const override { return static_cast<size_t>(id) * 10; }
    std::string PeerAddress(net::ConnectionId) const override { return "192.0.2.1"; }
    void Opened(net::ConnectionId id) override { opened.push_back(id); }
    void Received(net::ConnectionId id, const uint8_t* data, size_t size) override {
        received[id].append(reinterpret_cast<const char*>(data), size);
    }
    void Closed(net::ConnectionId id) override { lost.push_back(id); }

    std::map<net::ConnectionId, std::string> sent, received;
    // `closed` holds closes the session side asked for, `lost` those the transport side reported.
    // Kept apart, they show that the meter does not turn one into the other.
    std::vector<net::ConnectionId> closed, opened, lost;
};

TEST(ServerMetrics, TheMeterCountsBothWaysAndPassesEverythingOn) {
    // The same class plays both ends: `inner` stands in for the transport below the meter,
    // `session` for the listener above it. Each fills only the members of its own role.
    Recorder inner, session;
    ServerMetrics metrics(inner);
    TrafficMeter& meter = metrics.Meter();
    meter.SetEvents(&session);

    Bytes in;
    ConnectAttempt attempt;
    attempt.name = "Alice";
    Encode(attempt, in);
    Bytes more;
    // Types no protocol knows, each different: they share one count.
    for (int32_t type = 1000; type < 1050; ++type) {
        // EncodeEmpty replaces what `more` held, so each message is added to `in` before the next
        // call. If it appended instead, the unknown count would come out far above the 50 expected
        // below.
        EncodeEmpty(static_cast<MessageType>(type), more);
        in.insert(in.end(), more.begin(), more.end());
    }
    // A known type after the fifty unknown ones: it is counted only if the meter steps over each
    // unknown message by its right length and stays in step with the stream.
    EncodeEmpty(NET_END_TURN, more);
    in.insert(in.end(), more.begin(), more.end());

    meter.Opened(3);
    // In two pieces, the cut in the middle of the first message.
    meter.Received(3, in.data(), 5);
    // The meter has to keep the first five bytes until the rest comes. The connect attempt must
    // then count once, while the byte total is 5 + (size - 5) = size.
    meter.Received(3, in.data() + 5, in.size() - 5);
    Bytes out;
    EncodeEmpty(NET_CONNECTED_OK, out);
    meter.Send(3, out.data(), out.size());
    EXPECT_EQ(meter.Pending(3), 30u);
    EXPECT_EQ(meter.PeerAddress(3), "192.0.2.1");
    meter.Close(3);
    // After the close nothing more is counted for it, but it is passed on.
    meter.Send(3, out.data(), out.size());
    // Connection 4 opens and is lost without sending a byte, so it raises the connection total to
    // 2 and leaves the message and byte totals alone.
    meter.Opened(4);
    meter.Closed(4);

    EXPECT_EQ(session.opened, (std::vector<net::ConnectionId>{3, 4}));
    EXPECT_EQ(session.received[3], std::string(in.begin(), in.end()));
    EXPECT_EQ(session.lost, std::vector<net::ConnectionId>{4});
    EXPECT_EQ(inner.closed, std::vector<net::ConnectionId>{3});
    // The transport got both sends, the one before the close and the one after it, while BytesOut
    // below holds only the first.
    EXPECT_EQ(inner.sent[3].size(), 2 * out.size());
    EXPECT_EQ(meter.BytesIn(), static_cast<std::int64_t>(in.size()));
    EXPECT_EQ(meter.BytesOut(), static_cast<std::int64_t>(out.size()));

    const std::string text = Joined(metrics.Lines({}));
    const auto s = Samples(text);
    // Only these series are compared, others may stand beside them. The 50 is the number of types
    // from 1000 to 1049, gathered under one label.
    const std::map<std::string, std::string> expected = {
        {R"(vell_server_messages_total{direction="in",type="NET_CONNECT_ATTEMPT"})", "1"},
        {R"(vell_server_messages_total{direction="in",type="NET_END_TURN"})", "1"},
        {R"(vell_server_messages_total{direction="in",type="unknown"})", "50"},
        {R"(vell_server_messages_total{direction="out",type="NET_CONNECTED_OK"})", "1"},
        {"vell_server_connections_total", "2"},
        {"vell_server_received_bytes_total", std::to_string(in.size())},
        {"vell_server_sent_bytes_total", std::to_string(out.size())},
    };
    for (const auto& [name, value] : expected) {
        // Has to stop the test here, because at() below throws on a missing key.
        ASSERT_TRUE(s.count(name)) << name << " missing in\n" << text;
        EXPECT_EQ(s.at(name), value) << name;
    }
}

// A metric or label name of ours: lower-case letters and underscores.
size_t NameEnd(const std::string& line, size_t at) {
    // Gives the index just past the name, or `at` unchanged when no name starts there, which
    // callers take as a missing name. Digits and capitals end a name: "A 1" gives 0.
    while (at < line.size() && ((line[at] >= 'a' && line[at] <= 'z') || line[at] == '_'))
        ++at;
    return at;
}

// One sample: name, optionally {label="value",...}, a blank, a number.
// (Read by hand: std::regex trips a false warning of the sanitizer build.)
bool IsSample(const std::string& line) {
    // `x{t="NET_END_TURN",d="in"} 2.5` runs through like this: the name ends at 1, the loop takes
    // the two labels, then come the closing brace, one blank and the number.
    size_t at = NameEnd(line, 0);
    if (at == 0) return false;
    if (at < line.size() && line[at] == '{') {
        ++at;
        // The body runs before the closing brace is looked for, so braces must hold at least one
        // label and `a{}` is no sample.
        do {
            const size_t name = at;
            at = NameEnd(line, at);
            // `at` may equal the line's size here. compare() allows that and finds a difference,
            // so a line cut off after the label name is refused without reading past its end.
            if (at == name || line.compare(at, 2, "=\"") != 0) return false;
            at += 2;
            // A backslash stops the scan like a quote does, and the check below then refuses it:
            // label values with escapes do not pass.
            while (at < line.size() && line[at] != '"' && line[at] != '\\' && line[at] != '\n')
                ++at;
            if (at >= line.size() || line[at] != '"') return false;
            ++at;
            if (at < line.size() && line[at] == ',') ++at;
        } while (at < line.size() && line[at] != '}');
        if (at >= line.size()) return false;
        ++at;
    }
    // Just one blank is skipped. In "a  1" the second one lands in the value, where the digit
    // check refuses it.
    if (at >= line.size() || line[at] != ' ') return false;
    const std::string value = line.substr(at + 1);
    if (value == "+Inf" || value == "NaN") return true;
    // Steps over a leading minus. The next line then refuses both an empty value (0 == 0) and a
    // lone "-" (1 == 1).
    size_t k = value.size() > 0 && value[0] == '-' ? 1 : 0;
    if (k == value.size()) return false;
    for (; k < value.size(); ++k)
        if (!((value[k] >= '0' && value[k] <= '9') || value[k] == '.')) return false;
    return true;
}

bool IsComment(const std::string& line) {
    for (const char* kind : {"# HELP ", "# TYPE "})
        if (line.rfind(kind, 0) == 0) {
            // Both prefixes are 7 characters long, so the metric name starts at index 7 for either
            // kind.
            const size_t at = NameEnd(line, 7);
            // Wants a name, a blank and at least one character after it: "# HELP a" ends too early
            // and fails.
            return at > 7 && at + 1 < line.size() && line[at] == ' ';
        }
    return false;
}

// Every line of a metrics text is a comment or one sample of the format.
void ExpectWellFormed(const std::string& text) {
    std::istringstream in(text);
    // An empty line is neither sample nor comment and so fails here, although Samples skips it.
    for (std::string line; std::getline(in, line);)
        EXPECT_TRUE(IsSample(line) || IsComment(line)) << line;
}

// Checks the checker, since ExpectWellFormed would accept broken output if IsSample or IsComment
// were too lenient. The bad lines include an unclosed quote, a label without a name and a missing
// blank before the value.
TEST(ServerMetrics, TheLineCheckTellsSamplesFromTheRest) {
    for (const char* good : {"a_total 1", "x{t=\"NET_END_TURN\",d=\"in\"} 2.5", "y -1", "z +Inf",
                             "# HELP a_total Messages.", "# TYPE a_total counter"})
        EXPECT_TRUE(IsSample(good) || IsComment(good)) << good;
    for (const char* bad : {"", "A 1", "a  1", "a 1x", "a{t=\"x} 1", "a{t=x} 1", "a{=\"x\"} 1",
                            "a{t=\"x\"}1", "# HELP", "#HELP a b", "a -"})
        EXPECT_FALSE(IsSample(bad) || IsComment(bad)) << bad;
}

TEST(ServerMetrics, TheAdminCommandAnswersAfterAGameAndRefusals) {
    // Two colours and quick steps: a whole game in about a second. The next
    // game would start 3 s after it if anyone were left to play.
    ServerProcess server(
        {"--min-players", "1", "--start-after", "3", "--step-ms", "2", "--colours", "2"});
    ASSERT_NE(server.Port(), 0);
    auto alice = StartClient(server.Address(), "Alice", {"--games", "1", "--step-ms", "2"});
    ASSERT_FALSE(server.program.WaitLine(true, "game over", test::GAME_WAIT_MS).empty())
        << server.program.All(true);
    // Alice has to be gone before the metrics are read: the values below expect no accepted player
    // and no second game.
    ASSERT_TRUE(alice->WaitExit(SHORT_WAIT_MS));

    // A peer that moves before its connect attempt, and one of another version.
    QTcpSocket early, other;
    for (QTcpSocket* s : {&early, &other}) {
        s->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.Port()));
        ASSERT_TRUE(s->waitForConnected(SHORT_WAIT_MS));
    }
    Bytes b;
    // `b` is filled again for the second peer, which is fine because write() copies the bytes into
    // the socket's own buffer.
    EncodeEmpty(NET_END_TURN, b);
    early.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    ConnectAttempt old;
    old.name = "Old";
    // The sum is an int, cast back to one byte. Even if it wraps from 255 to 0 it still differs
    // from the server's own version.
    old.versionA = static_cast<uint8_t>(OWN_VERSION_A + 1);
    Encode(old, b);
    other.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    for (QTcpSocket* s : {&early, &other})
        ASSERT_TRUE(s->waitForBytesWritten(SHORT_WAIT_MS));
    // The log lines are awaited before the metrics are asked for, as a message the server has not
    // read yet is in no count. WaitLine also searches lines collected earlier, so a quick answer
    // is not missed.
    ASSERT_FALSE(server.program.WaitLine(true, "refused ", SHORT_WAIT_MS).empty());
    ASSERT_FALSE(server.program.WaitLine(true, "Old", SHORT_WAIT_MS).empty())
        << server.program.All(true);

    std::string out;
    ASSERT_EQ(RunAdmin(server.AdminPath(), {"metrics"}, &out), 0);
    ExpectWellFormed(out);
    const auto s = Samples(out);
    // Three connections are Alice and the two sockets; the admin command's own link is not among
    // them. Two connect attempts came in, Alice's and Old's, but only Alice got NET_CONNECTED_OK.
    // The abandoned series must be present even at 0.
    const std::map<std::string, std::string> expected = {
        {"vell_server_joins_total", "1"},
        {"vell_server_games_started_total", "1"},
        {R"(vell_server_games_finished_total{result="victory"})", "1"},
        {R"(vell_server_games_finished_total{result="abandoned"})", "0"},
        {"vell_server_game_running", "0"},
        {"vell_server_game_day", "0"},
        {"vell_server_players_accepted", "0"},
        {"vell_server_connections_total", "3"},
        {R"(vell_server_connections_refused_total{reason="wrong_version"})", "1"},
        {R"(vell_server_messages_refused_total{type="NET_END_TURN",reason="not_accepted"})", "1"},
        {R"(vell_server_messages_total{direction="in",type="NET_CONNECT_ATTEMPT"})", "2"},
        {R"(vell_server_messages_total{direction="out",type="NET_CONNECTED_OK"})", "1"},
        {R"(vell_server_messages_total{direction="out",type="NET_WRONG_VERSION"})", "1"},
    };
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(s.count(name)) << name << " missing in\n" << out;
        EXPECT_EQ(s.at(name), value) << name << "\n" << out;
    }
    // These depend on how the game went, so they are only required to be above zero.
    for (const char* positive :
         {"vell_server_received_bytes_total", "vell_server_sent_bytes_total",
          R"(vell_server_messages_total{direction="out",type="NET_WHOLE_WORLD"})",
          R"(vell_server_messages_total{direction="out",type="NET_GAME_STARTS"})"}) {
        ASSERT_TRUE(s.count(positive)) << positive << " missing in\n" << out;
        EXPECT_GT(std::stoll(s.at(positive)), 0) << positive;
    }
    // An extra word after the command must fail with exit status 1 instead of being ignored.
    EXPECT_EQ(RunAdmin(server.AdminPath(), {"metrics", "now"}, &out), 1);
    ASSERT_EQ(RunAdmin(server.AdminPath(), {"help"}, &out), 0);
    // The newline is part of the search, so the help text must have a line that ends in the
    // command's name.
    EXPECT_NE(out.find("metrics\n"), std::string::npos) << out;
}

} // namespace
} // namespace vell
