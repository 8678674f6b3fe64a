// The network session's reports to the lobby while it hosts a public game:
// the announcement, who plays, and the day shown to users, which the
// session tells of itself whenever the host names the colour to move on a
// new day.
#include "net/NetSession.h"

#include "model/Game.h"
#include "net/ConnectionRecord.h"

#include <algorithm>

namespace vell::net {

namespace {

// UpdateLobbyPlayers: the name budget is this many characters shared
// among the players, at least LOBBY_NAME_MIN each, for at most
// LOBBY_MAX_CONNECTION_NAMES joined players.
constexpr int LOBBY_NAME_BUDGET = 30;
constexpr int LOBBY_NAME_MIN = 5;
constexpr int LOBBY_MAX_CONNECTION_NAMES = 5;
constexpr const char* LOBBY_PERMANENT_TEXT = "Permanent Server";

} // namespace

bool NetSession::Announce(const std::string& name) {
    if (!game_.Hosting()) return false;
    if (!lobby_->Add(name, protocol::NET_VERSION, game_.iNetworkStatus == NET_PERMANENT))
        return false;
    isPublic_ = true;
    ReportLobbyDay(0);
    return true;
}

void NetSession::UpdateLobbyPlayers() {
    if (!isPublic_ || !game_.Hosting()) return;
    const int budget = std::max(LOBBY_NAME_MIN, LOBBY_NAME_BUDGET / (connectionCount_ + 1));
    const bool permanent = game_.iNetworkStatus == NET_PERMANENT;
    std::string text;
    if (!permanent) text = self_.name.substr(0, static_cast<size_t>(budget));
    int added = 0;
    for (const auto& c : connections_) {
        if (c->closed || !c->accepted || added == LOBBY_MAX_CONNECTION_NAMES) continue;
        if (!(permanent && added == 0)) text += ", ";
        text += c->name.substr(0, static_cast<size_t>(budget));
        ++added;
    }
    if (permanent && added == 0) text = LOBBY_PERMANENT_TEXT;
    lobby_->Players(text, added + 1, netGameStarted_ ? game_.rec.iDay + 1 : 0);
}

void NetSession::ReportLobbyDay(int day) {
    if (!isPublic_ || !game_.Hosting()) return;
    lobby_->Day(day);
    lobbyDay_ = day;
}

// Called as the host names the colour to move: a day the lobby has not
// heard yet is reported (users count days from 1).
void NetSession::ObserveDay() {
    const int day = game_.rec.iDay + 1;
    if (day != lobbyDay_) ReportLobbyDay(day);
}

} // namespace vell::net
