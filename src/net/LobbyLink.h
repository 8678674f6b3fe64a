// The lobby as the session sees it: the four requests a host makes (its
// game announced, withdrawn, its players and its day). The HTTP client is
// the platform layer's; NullLobby does nothing and is the default.
#pragma once

#include <string>

namespace vell::net {

class LobbyLink {
  public:
    virtual ~LobbyLink() = default;
    // Announces the hosted game; true when the lobby took it.
    virtual bool Add(const std::string& name, int version, bool permanent) = 0;
    // Withdraws it.
    virtual void Remove() = 0;
    // Who plays (names as one text), how many, and the day shown to users
    // (0 before the game began).
    virtual void Players(const std::string& names, int players, int day) = 0;
    virtual void Day(int day) = 0;
};

class NullLobby : public LobbyLink {
  public:
    bool Add(const std::string&, int, bool) override { return false; }
    void Remove() override {}
    void Players(const std::string&, int, int) override {}
    void Day(int) override {}
};

} // namespace vell::net
