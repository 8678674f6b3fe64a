// The session's lobby over the lobby client: what a hosting NetSession
// asks of the lobby (net::LobbyLink), sent by a LobbyClient with the port
// this host listens on. Failures of the announcement reach the client's
// reporter; the session only learns whether it worked.
//
// The client keeps one report in flight and drops any other. A host often
// makes two in a row (a game's start reports the first day and then the
// players), and a dropped players report left the list showing the wrong
// players until somebody next came or went. So a report that finds one
// in flight waits here instead: the newest players report and the newest
// day report, sent (players first) as soon as the one in flight is over.
// A players report carries the day too, so it replaces a waiting day
// report; an add or a remove forgets whatever waits.
#pragma once

#include "net/LobbyLink.h"
#include "platform/LobbyClient.h"
#include "protocol/Protocol.h"

#include <QMetaObject>

#include <optional>
#include <string>

namespace vell {

// The version a host announces is the protocol's version.
static_assert(LOBBY_VERSION == protocol::NET_VERSION);

class LobbyLinkQt : public net::LobbyLink {
  public:
    // `client` must outlive this link.
    explicit LobbyLinkQt(LobbyClient& client, int gamePort = GAME_PORT);
    ~LobbyLinkQt() override;
    LobbyLinkQt(const LobbyLinkQt&) = delete;
    LobbyLinkQt& operator=(const LobbyLinkQt&) = delete;

    // The port the host listens on; the announcement names it when it is
    // not the protocol's port.
    void SetGamePort(int port) { gamePort_ = port; }
    int GamePort() const { return gamePort_; }

    bool Add(const std::string& name, int version, bool permanent) override;
    void Remove() override;
    void Players(const std::string& names, int players, int day) override;
    void Day(int day) override;

    // A report waits for the one in flight.
    bool Waiting() const { return waitingPlayers_.has_value() || waitingDay_.has_value(); }

  private:
    struct PlayersReport {
        std::string names;
        int players = 0;
        int day = 0;
    };
    void SendWaiting();

    LobbyClient& client_;
    int gamePort_;
    std::optional<PlayersReport> waitingPlayers_;
    std::optional<int> waitingDay_;
    QMetaObject::Connection finished_;
};

} // namespace vell
