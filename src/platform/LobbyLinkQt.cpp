// The session's lobby over the lobby client; see LobbyLinkQt.h.
#include "platform/LobbyLinkQt.h"

namespace vell {

bool LobbyLinkQt::Add(const std::string& name, int version, bool permanent) {
    return client_.LobbyAdd(name, version, permanent, gamePort_) == 1;
}

void LobbyLinkQt::Remove() {
    client_.LobbyRemove();
}

void LobbyLinkQt::Players(const std::string& names, int players, int day) {
    client_.LobbyPlayers(names, players, day);
}

void LobbyLinkQt::Day(int day) {
    client_.LobbyDay(day);
}

} // namespace vell
