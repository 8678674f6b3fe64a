// The network session; see NetSession.h. (Being written: the API is fixed.)
#include "net/NetSession.h"

#include "model/Game.h"

namespace vell::net {

struct NetSession::Connection {
    ConnectionId id = NO_CONNECTION;
};

NetSession::NetSession(Game& game, Transport& transport)
    : game_(game), transport_(transport), previousLink_(game.net) {
    game_.net = this;
}
NetSession::~NetSession() {
    game_.net = previousLink_;
}
void NetSession::SetObserver(SessionObserver* observer) {
    observer_ = observer;
}
void NetSession::SetLobby(LobbyLink* lobby) {
    lobby_ = lobby ? lobby : &nullLobby_;
}
bool NetSession::Host(int, const PlayerIdentity&) {
    return false;
}
void NetSession::Join(const PlayerIdentity&) {}
bool NetSession::Announce(const std::string&) {
    return false;
}
bool NetSession::StartNetworkGame() {
    return false;
}
void NetSession::UpdateLobbyPlayers() {}
void NetSession::Tick(int64_t) {}
std::vector<ConnectionInfo> NetSession::Connections() const {
    return {};
}
void NetSession::Say(const std::string&) {}
bool NetSession::Kick(ConnectionId, const std::string&) {
    return false;
}
int NetSession::OwnColour() const {
    return -1;
}
bool NetSession::MyTurn() const {
    return false;
}
void NetSession::SendChangedHexes() {}
void NetSession::SendChat(const std::string&) {}
void NetSession::SendChatTyping() {}
int NetSession::Role() const {
    return game_.iNetworkStatus;
}
void NetSession::SendChangeHex(int) {}
void NetSession::SendHolding(int, int, int) {}
void NetSession::SendWholeWorld(int) {}
void NetSession::SendUpdateScreen() {}
void NetSession::SendPlayerSetup() {}
void NetSession::SendPlayerNumber() {}
void NetSession::SendGameStarts() {}
void NetSession::SendEndTurn() {}
void NetSession::SendVictory(int) {}
void NetSession::SendSurrender(int) {}
void NetSession::SendGraphData(int) {}
void NetSession::NetworkNotice(const std::string&, const std::string&, int) {}
void NetSession::CloseConnectionsOfColour(int) {}
void NetSession::StopNetworking() {}
void NetSession::ReportLobbyDay(int) {}
std::string NetSession::LocalAddress() const {
    return localAddress_;
}
void NetSession::Opened(ConnectionId) {}
void NetSession::Received(ConnectionId, const uint8_t*, size_t) {}
void NetSession::Closed(ConnectionId) {}

} // namespace vell::net
