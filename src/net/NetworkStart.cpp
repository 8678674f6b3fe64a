// The host's start of a network game: the colours drawn for the person
// here and the accepted connections, then the flow's one start of a new
// game from a setup, with the players' own names and colours.
#include "net/NetSession.h"

#include "flow/GameFlow.h"
#include "flow/NewGame.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "net/ConnectionRecord.h"

#include <algorithm>
#include <utility>

namespace vell::net {

using namespace detail;

namespace {

// The name a colour gets before a network game gives it a player: "#1".."#6".
constexpr char UNNAMED_PREFIX = '#';

} // namespace

bool NetSession::StartNetworkGame(bool chooseIsland, std::optional<uint32_t> tickCount) {
    Busy busy(*this);
    if (!game_.Hosting()) return false;
    const bool permanent = game_.iNetworkStatus == NET_PERMANENT;
    GameSetup setup = SetupOf(game_.rec);
    setup.challenge = 0;
    SharedRandom& random = game_.random;
    random.Seed(tickCount ? *tickCount : static_cast<uint32_t>(nowMs_));
    if (permanent && chooseIsland) setup.island = random.Next() % (ISLAND_COUNT - 1);
    setup.colours = std::clamp(setup.colours, MIN_COLOURS, MAX_COLOURS);
    const int n = setup.colours;
    HostedPlayers players;
    for (int i = 0; i < MAX_COLOURS; ++i) {
        setup.kinds[i] = i < n ? KIND_COMPUTER : KIND_NONE;
        players.names[static_cast<size_t>(i)] = {UNNAMED_PREFIX, static_cast<char>('1' + i)};
        players.colours[static_cast<size_t>(i)] = SideColourOf(game_.rec, i);
    }
    int free = n;
    if (!permanent) {
        const int a = random.Next() % n;
        setup.kinds[a] = KIND_PERSON;
        players.names[static_cast<size_t>(a)] = self_.name;
        players.colours[static_cast<size_t>(a)] = {self_.red, self_.green, self_.blue};
        --free;
    }
    std::vector<std::pair<Connection*, int>> colours;
    for (const auto& c : connections_) {
        if (c->closed) continue;
        int colour = -1;
        if (c->accepted && free > 0) {
            do
                colour = random.Next() % n;
            while (setup.kinds[colour] != KIND_COMPUTER);
            setup.kinds[colour] = KIND_NETWORK;
            players.names[static_cast<size_t>(colour)] = c->name;
            players.colours[static_cast<size_t>(colour)] = {c->red, c->green, c->blue};
            players.netIds[static_cast<size_t>(colour)] = c->netId;
            --free;
        }
        colours.emplace_back(c.get(), colour);
    }

    // Once the game is sure to start, before its first turn is sent: the
    // connections learn their colours from the first player setup.
    const auto handOut = [&] {
        for (auto& [c, colour] : colours)
            c->colour = colour;
        std::string text;
        for (int i = 0; i < game_.rec.iColours; ++i) {
            const int kind = game_.rec.iKind[i];
            text += (i ? ", " : "") + std::to_string(i) + " " + Printable(NameOfColour(i)) +
                    (kind == KIND_PERSON    ? " (here)"
                     : kind == KIND_NETWORK ? " (network)"
                                            : " (computer)");
        }
        Emit({EventKind::GameStarted, NO_CONNECTION, -1, game_.rec.iIsland, "", text});
        netGameStarted_ = 1;
        lobbyDay_ = -1; // the new game's first day is reported however the last one ended
    };
    if (!StartNewGame(game_, setup, players, handOut)) return false;
    UpdateLobbyPlayers();
    LeaveWaitingRoom(game_);
    return true;
}

} // namespace vell::net
