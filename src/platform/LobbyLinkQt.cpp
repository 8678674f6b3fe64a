// The session's lobby over the lobby client; see LobbyLinkQt.h.
#include "platform/LobbyLinkQt.h"

#include <QObject>

namespace vell {

// Passes the session's lobby calls to the client and holds back the reports that would be dropped
// there. Each reportFinished runs SendWaiting, which sends one waiting report, whose own end
// brings the next.
LobbyLinkQt::LobbyLinkQt(LobbyClient& client, int gamePort) : client_(client), gamePort_(gamePort) {
    finished_ = QObject::connect(&client_, &LobbyClient::reportFinished, [this] { SendWaiting(); });
}

LobbyLinkQt::~LobbyLinkQt() {
    // The connection has no receiver object to end it, so without this the client would call a
    // destroyed link.
    QObject::disconnect(finished_);
}

bool LobbyLinkQt::Add(const std::string& name, int version, bool permanent) {
    waitingPlayers_.reset();
    waitingDay_.reset();
    return client_.LobbyAdd(name, version, permanent, gamePort_) == 1;
}

void LobbyLinkQt::Remove() {
    waitingPlayers_.reset();
    waitingDay_.reset();
    client_.LobbyRemove();
}

void LobbyLinkQt::Players(const std::string& names, int players, int day) {
    if (client_.InFlight()) {
        waitingPlayers_ = PlayersReport{names, players, day};
        waitingDay_.reset();
        return;
    }
    client_.LobbyPlayers(names, players, day);
}

void LobbyLinkQt::Day(int day) {
    if (client_.InFlight()) {
        waitingDay_ = day;
        return;
    }
    client_.LobbyDay(day);
}

void LobbyLinkQt::SendWaiting() {
    // Another slot of the same signal may have started a report already; the waiting ones then
    // stay for its end.
    if (client_.InFlight()) return;
    if (waitingPlayers_) {
        const PlayersReport r = *waitingPlayers_;
        waitingPlayers_.reset();
        client_.LobbyPlayers(r.names, r.players, r.day);
    } else if (waitingDay_) {
        const int day = *waitingDay_;
        waitingDay_.reset();
        client_.LobbyDay(day);
    }
}

} // namespace vell
