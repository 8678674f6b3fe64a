// A hostile battery against a server with a running game: a player that
// sends what it may not (moves out of turn, a whole world of sea, a claimed
// victory, another's surrender, chat in another's name, a second connect
// attempt, unknown and joined-only types, sea turned into land in its own
// turn) and then floods; peers that send garbage, an oversize header or a
// negative length, or a move before their connect attempt. The server
// refuses or closes each, keeps serving the honest clients, and its game
// ends normally with equal mirrors.
#include "Programs.h"

#include "model/Board.h"
#include "protocol/Messages.h"
#include "protocol/StreamCutter.h"
#include "server/PermanentServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vell {
namespace {

using namespace protocol;
using test::GAME_WAIT_MS;
using test::Program;
using test::ServerProcess;
using test::StartClient;
using test::VictoryDigest;
using test::WaitUntil;

const QString FAST_STEP = "2";
// The server's computer steps are slower here, so that a message sent at
// the start of a computer turn is sure to arrive before that turn ends.
const QString SERVER_STEP = "10";
// More messages than the server's budget for one connection.
constexpr int FLOOD_MESSAGES = 25000;

// A raw peer that speaks the protocol by hand.
class Peer : public MessageSink {
  public:
    explicit Peer(int port) {
        QObject::connect(&socket_, &QTcpSocket::readyRead, [this] {
            const QByteArray in = socket_.readAll();
            if (!broken_)
                broken_ = cutter_.Feed(reinterpret_cast<const uint8_t*>(in.constData()),
                                       static_cast<size_t>(in.size()), *this) == CutResult::Broken;
        });
        QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { closed_ = true; });
        socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        EXPECT_TRUE(socket_.waitForConnected(test::SHORT_WAIT_MS));
    }
    void Send(const Bytes& b) {
        socket_.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    }
    void SendRaw(const std::string& s) { socket_.write(s.data(), static_cast<qint64>(s.size())); }
    void Join(const std::string& name) {
        ConnectAttempt m;
        m.netId = 777;
        m.name = name;
        Bytes b;
        Encode(m, b);
        Send(b);
    }
    bool OnMessage(int32_t type, const uint8_t* p, size_t n) override {
        Bytes b;
        if (type == NET_PLAYER_SETUP) {
            PlayerSetup m;
            if (Decode(p, n, m))
                for (int c = 0; c < MAX_COLOURS; ++c) {
                    kinds[c] = m.colours[c].kind;
                    if (m.colours[c].kind == SETUP_OWN) own = c;
                }
        } else if (type == NET_PLAYER_NUMBER) {
            PlayerNumber m;
            if (Decode(p, n, m)) current = m.currentColour;
            // Its own turn, once: sea turned into land must be refused and
            // the true board sent back; then it ends the turn as it may.
            if (playsTurns && current == own && own >= 0 && !seaTried) {
                seaTried = true;
                int sea = -1;
                for (int i = 0; i < BOARD_SIZE && sea < 0; ++i)
                    if (board[i].content == SEA && IsLandArea(i)) sea = i;
                Encode(ChangeHex{sea, own, LAND, 0, 0, 0}, b);
                Send(b);
                awaitingWorld = true;
            }
        } else if (type == NET_WHOLE_WORLD) {
            WholeWorld w;
            if (Decode(p, n, w)) {
                ApplyWorld(w, board);
                ++worlds;
                if (awaitingWorld) {
                    awaitingWorld = false;
                    worldReturned = true;
                    EncodeEmpty(NET_END_TURN, b);
                    Send(b);
                    turnEnded = true;
                }
            }
        } else if (type == NET_GAME_STARTS) {
            started = true;
        }
        return true;
    }
    // The colour to move is a computer player of the server: its turn
    // lasts at least one server step, longer than a message takes here.
    bool ComputerMoves() const {
        return current >= 0 && current < MAX_COLOURS && kinds[current] == SETUP_COMPUTER;
    }
    bool Closed() const { return closed_ || socket_.state() != QAbstractSocket::ConnectedState; }

    int own = -1, current = -1, worlds = 0;
    int kinds[MAX_COLOURS] = {};
    bool started = false, playsTurns = false, seaTried = false, awaitingWorld = false,
         worldReturned = false, turnEnded = false;
    Board board{};

  private:
    QTcpSocket socket_;
    StreamCutter cutter_;
    bool broken_ = false, closed_ = false;
};

std::string Header(uint32_t type, uint32_t length) {
    std::string h(8, '\0');
    for (int k = 0; k < 4; ++k) {
        h[k] = static_cast<char>(type >> (8 * k));
        h[4 + k] = static_cast<char>(length >> (8 * k));
    }
    return h;
}

TEST(HostilePeer, ServerRefusesClosesAndStillFinishesItsGame) {
    ServerProcess server({"--games", "1", "--start-after", "1", "--min-players", "4", "--colours",
                          "6", "--step-ms", SERVER_STEP, "--time-limit", "1"});
    ASSERT_NE(server.Port(), 0);
    Peer mallory(server.Port());
    mallory.playsTurns = true;
    mallory.Join("Mallory");
    ASSERT_FALSE(server.program.WaitLine(true, "joined 1 Mallory", test::SHORT_WAIT_MS).empty());
    std::vector<std::unique_ptr<Program>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(StartClient(server.Address(), "Bot" + std::to_string(i),
                                      {"--games", "1", "--step-ms", FAST_STEP}));

    // Out of turn, once the game runs and another colour moves.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return mallory.started && mallory.own >= 0 && mallory.worlds > 0 &&
                   mallory.ComputerMoves();
        },
        GAME_WAIT_MS))
        << server.program.All(true);
    int enemyHex = -1;
    for (int i = 0; i < BOARD_SIZE && enemyHex < 0; ++i)
        if (mallory.board[i].content != SEA && mallory.board[i].colour != mallory.own) enemyHex = i;
    ASSERT_GE(enemyHex, 0);
    Bytes b;
    Encode(ChangeHex{enemyHex, mallory.own, MAN4, 0, 0, 1}, b);
    mallory.Send(b);
    Encode(WorldOf(Board{}, 0), b); // everything sea
    mallory.Send(b);
    Encode(Holding{10, 10, MAN4, 1}, b);
    mallory.Send(b);
    EncodeEmpty(NET_END_TURN, b);
    mallory.Send(b);
    Encode(Victory{mallory.own}, b);
    mallory.Send(b);
    Encode(Surrender{mallory.current}, b);
    mallory.Send(b);
    Encode(MakeChatRecord("I give up", "Bot0 says:", nullptr), b);
    mallory.Send(b);
    ConnectAttempt again;
    again.name = "Mallory";
    Encode(again, b);
    mallory.Send(b);
    EncodeEmpty(NET_GAME_STARTS, b);
    mallory.Send(b);
    mallory.SendRaw(Header(999, 4) + "abcd");

    // Peers that never join properly.
    Peer garbage(server.Port());
    garbage.SendRaw(std::string(64, '\x41'));
    Peer oversize(server.Port());
    oversize.SendRaw(Header(NET_WHOLE_WORLD, 100000));
    Peer negative(server.Port());
    negative.SendRaw(Header(NET_CHAT, 0xFFFFFFFFu));
    Peer early(server.Port());
    Encode(ChangeHex{enemyHex, 0, LAND, 0, 0, 0}, b);
    early.Send(b);

    // Its own turn (handled as the messages come): refused, then ended.
    ASSERT_TRUE(WaitUntil([&] { return mallory.turnEnded || mallory.Closed(); }, GAME_WAIT_MS))
        << server.program.All(true);
    ASSERT_FALSE(mallory.Closed()) << server.program.All(true);
    EXPECT_TRUE(mallory.worldReturned);
    ASSERT_TRUE(WaitUntil([&] { return mallory.current != mallory.own; }, GAME_WAIT_MS));

    // A flood of small messages: the connection is closed, its colour
    // handed to the computer.
    std::string flood;
    EncodeEmpty(NET_UPDATE_SCREEN, b);
    for (int i = 0; i < FLOOD_MESSAGES; ++i)
        flood.append(reinterpret_cast<const char*>(b.data()), b.size());
    mallory.SendRaw(flood);
    EXPECT_TRUE(WaitUntil([&] { return mallory.Closed(); }, test::SHORT_WAIT_MS));

    ASSERT_TRUE(server.program.WaitExit(GAME_WAIT_MS)) << server.program.All(true);
    EXPECT_EQ(server.program.ExitCode(), 0);
    const std::string log = server.program.All(true);
    for (const char* refusal :
         {"refused 1 NET_CHANGE_HEX: not its colour's turn", "refused 1 NET_WHOLE_WORLD: not its",
          "refused 1 NET_HOLDING", "refused 1 NET_END_TURN", "refused 1 NET_VICTORY",
          "refused 1 NET_SURRENDER", "refused 1 NET_CHAT", "refused 1 NET_CONNECT_ATTEMPT",
          "refused 1 NET_GAME_STARTS", "refused 1 unknown", "sea turned into land",
          "NET_CHANGE_HEX: not accepted yet", "more than 20000 messages"})
        EXPECT_NE(log.find(refusal), std::string::npos) << refusal << "\n" << log;
    EXPECT_GE(server.program.Count(true, "a header announces a payload"), 3) << log;
    EXPECT_FALSE(server.program.WaitLine(true, "taken over colour", 0).empty()) << log;
    EXPECT_LE(server.program.Count(true, "refused 1 "), REFUSED_LOG_LIMIT + 2) << log;

    const std::string digest = VictoryDigest(server.program, true);
    ASSERT_EQ(digest.size(), 16u) << log;
    for (auto& c : clients) {
        ASSERT_TRUE(c->WaitExit(test::SHORT_WAIT_MS));
        EXPECT_EQ(c->ExitCode(), 0) << c->All(true);
        EXPECT_EQ(VictoryDigest(*c, false), digest) << c->All(false);
    }
}

} // namespace
} // namespace vell
