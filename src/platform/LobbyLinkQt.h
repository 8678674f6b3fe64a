// The session's lobby over the lobby client: what a hosting NetSession
// asks of the lobby (net::LobbyLink), sent by a LobbyClient with the port
// this host listens on. Failures of the announcement reach the client's
// reporter; the session only learns whether it worked.
#pragma once

#include "net/LobbyLink.h"
#include "platform/LobbyClient.h"
#include "protocol/Protocol.h"

namespace vell {

// The list's default port is the protocol's port, and the version a host
// announces is the protocol's version.
static_assert(LOBBY_DEFAULT_GAME_PORT == protocol::NET_PORT);
static_assert(LOBBY_VERSION == protocol::NET_VERSION);

class LobbyLinkQt : public net::LobbyLink {
  public:
    // `client` must outlive this link.
    explicit LobbyLinkQt(LobbyClient& client, int gamePort = protocol::NET_PORT)
        : client_(client), gamePort_(gamePort) {}

    // The port the host listens on; the announcement names it when it is
    // not the protocol's port.
    void SetGamePort(int port) { gamePort_ = port; }
    int GamePort() const { return gamePort_; }

    bool Add(const std::string& name, int version, bool permanent) override;
    void Remove() override;
    void Players(const std::string& names, int players, int day) override;
    void Day(int day) override;

  private:
    LobbyClient& client_;
    int gamePort_;
};

} // namespace vell
