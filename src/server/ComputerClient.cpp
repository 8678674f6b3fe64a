// The computer client; see ComputerClient.h.
#include "server/ComputerClient.h"

#include "ai/Computer.h"
#include "flow/GameFlow.h"
#include "formats/LanguageFile.h"
#include "model/Board.h"
#include "model/Constants.h"
#include "net/NetId.h"
#include "protocol/Protocol.h"

#include <algorithm>

namespace vell {

namespace {

// The client's notices come in this language when its file is there.
constexpr const char* CLIENT_LANGUAGE = "English";
// After the last game or the seconds asked for, the link gets this long to
// take what is still queued.
constexpr int CLIENT_DRAIN_MS = 1000;
// Colours of names: channels from the name's hash, kept away from black
// and white so that every side stays visible.
constexpr int COLOUR_FLOOR = 40;
constexpr int COLOUR_SPAN = 176;
constexpr uint32_t FNV_OFFSET = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;

} // namespace

void ColourForName(const std::string& name, uint8_t& red, uint8_t& green, uint8_t& blue) {
    uint32_t h = FNV_OFFSET;
    for (char c : name)
        h = (h ^ static_cast<uint8_t>(c)) * FNV_PRIME;
    red = static_cast<uint8_t>(COLOUR_FLOOR + (h & 0xff) % COLOUR_SPAN);
    green = static_cast<uint8_t>(COLOUR_FLOOR + ((h >> 8) & 0xff) % COLOUR_SPAN);
    blue = static_cast<uint8_t>(COLOUR_FLOOR + ((h >> 16) & 0xff) % COLOUR_SPAN);
}

ComputerClient::ComputerClient(const JoinSettings& settings, const std::string& programFolder,
                               Output out, Output err, QObject* parent)
    : QObject(parent), settings_(settings), out_(std::move(out)), err_(std::move(err)) {
    game_.programFolder = programFolder;
    LoadLanguageFile(game_.texts, programFolder, CLIENT_LANGUAGE);
    stepTimer_.setInterval(std::max(0, settings_.stepMs));
    clockTimer_.setInterval(CLOCK_TICK_MS);
    deadlineTimer_.setSingleShot(true);
    drainTimer_.setSingleShot(true);
    connect(&stepTimer_, &QTimer::timeout, this, &ComputerClient::OnStep);
    connect(&clockTimer_, &QTimer::timeout, this, [this] {
        if (session_) session_->Tick(clock_.elapsed());
    });
    connect(&deadlineTimer_, &QTimer::timeout, this, [this] {
        out_("time is up after " + std::to_string(settings_.seconds) + " s");
        Stop(0);
    });
    connect(&drainTimer_, &QTimer::timeout, this, &ComputerClient::Finish);
    connect(&transport_, &TcpTransport::drained, this, &ComputerClient::Finish);
    connect(&transport_, &TcpTransport::connectFailed, this, [this](const QString& message) {
        err_(message.toStdString());
        Stop(JOIN_EXIT_FAILED);
    });
    clock_.start();
}

ComputerClient::~ComputerClient() {
    session_.reset();
}

bool ComputerClient::Start(std::string* error) {
    net::PlayerIdentity self;
    // Each run is a program of its own: several clients of one folder must
    // not share an identity (the host would take them for one player).
    self.netId = net::NewNetId();
    self.name = settings_.name;
    if (settings_.colourGiven) {
        self.red = settings_.red;
        self.green = settings_.green;
        self.blue = settings_.blue;
    } else {
        ColourForName(settings_.name, self.red, self.green, self.blue);
    }
    session_ = std::make_unique<net::NetSession>(game_, transport_);
    session_->SetObserver(this);
    transport_.SetEvents(session_.get());
    session_->Join(self);
    if (!transport_.Connect(settings_.address, protocol::NET_PORT, error)) {
        session_.reset();
        return false;
    }
    stepTimer_.start();
    clockTimer_.start();
    if (settings_.seconds > 0) deadlineTimer_.start(settings_.seconds * MS_PER_SECOND);
    return true;
}

void ComputerClient::OnEvent(const net::NetEvent& event) {
    out_(net::FormatEvent(event));
    if (stopping_) return;
    if (event.kind == net::EventKind::Victory) {
        ++victories_;
        turnBegun_ = false;
        if (settings_.games > 0 && victories_ >= settings_.games) {
            QTimer::singleShot(0, this, [this] { Stop(0); });
        }
    } else if (event.kind == net::EventKind::HostClosed) {
        const bool goalMissed = settings_.games > 0 && victories_ < settings_.games;
        if (goalMissed)
            err_("the host closed the link after " + std::to_string(victories_) + " of " +
                 std::to_string(settings_.games) + " games");
        QTimer::singleShot(0, this,
                           [this, goalMissed] { Stop(goalMissed ? JOIN_EXIT_FAILED : 0); });
    } else if (event.kind == net::EventKind::Turn) {
        turnBegun_ = false; // a new turn: the computer begins afresh when it is ours
    }
}

void ComputerClient::OnStep() {
    if (stopping_ || !session_) return;
    if (!session_->MyTurn() || !GameRunning(game_) || game_.InWaitingRoom()) return;
    const int colour = session_->OwnColour();
    if (colour < 0 || colour >= MAX_COLOURS) return;
    const int level = std::clamp(settings_.level, LEVEL_MIN, LEVEL_MAX);
    if (!turnBegun_) {
        turnBegun_ = true;
        ComputerBeginTurn(game_, colour, level);
        session_->SendChangedHexes();
        return;
    }
    const Board before = game_.board;
    const int result = ComputerStep(game_, colour, level);
    // The man placed, shown in hand over his hex as a person's pointer would.
    int placed = -1;
    for (int i = 0; i < BOARD_SIZE && placed < 0; ++i)
        if (IsMan(game_.board[i].content) && game_.board[i].colour == colour &&
            (before[i].content != game_.board[i].content || before[i].colour != colour))
            placed = i;
    if (placed >= 0)
        session_->SendHolding(game_.board[placed].content, HexPixelX(placed), HexPixelY(placed));
    session_->SendChangedHexes();
    if (placed >= 0) session_->SendHolding(0, HexPixelX(placed), HexPixelY(placed));
    // A capture may win the game here, as a person's drop would.
    if (CheckVictory(game_)) {
        turnBegun_ = false;
        return;
    }
    if (result == TURN_COMPLETE) {
        turnBegun_ = false;
        game_.rec.iSelected = 0;
        EndTurn(game_); // joined: the next colour, then whole world and end turn
    }
}

void ComputerClient::Stop(int exitCode) {
    if (stopping_) return;
    stopping_ = true;
    exitCode_ = exitCode;
    stepTimer_.stop();
    clockTimer_.stop();
    deadlineTimer_.stop();
    if (session_) session_->StopNetworking();
    drainTimer_.start(CLIENT_DRAIN_MS);
    transport_.StopAll(); // `drained` may come at once
}

void ComputerClient::Finish() {
    if (finished_ || !stopping_) return;
    finished_ = true;
    drainTimer_.stop();
    emit finished(exitCode_);
}

} // namespace vell
