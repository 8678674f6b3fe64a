// The joined program's side of the network session: its connect attempt,
// the table of the message types it acts on, one handler per type, and
// the host's going. It follows the host; what fails its decoder is
// dropped, and types meant for a host or unknown are ignored.
#include "net/NetSession.h"

#include "flow/GameFlow.h"
#include "flow/Moves.h"
#include "model/Board.h"
#include "model/ColourSchemes.h"
#include "model/Game.h"
#include "model/Provinces.h"
#include "protocol/NetTrace.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace vell::net {

using namespace protocol;
using namespace detail;

const NetSession::JoinedRule* NetSession::FindJoinedRule(int32_t type) {
    using N = NetSession;
    static const JoinedRule rules[] = {
        {NET_CONNECTED_OK, &N::AtJoined<Empty<NET_CONNECTED_OK>, &N::OnConnectedOk>},
        {NET_GAME_IN_PROGRESS, &N::AtJoined<GameInProgress, &N::OnGameInProgress>},
        {NET_WRONG_VERSION, &N::AtJoined<Empty<NET_WRONG_VERSION>, &N::OnWrongVersion>},
        {NET_GAME_STARTS, &N::AtJoined<Empty<NET_GAME_STARTS>, &N::OnGameStarts>},
        {NET_UPDATE_SCREEN, &N::AtJoined<Empty<NET_UPDATE_SCREEN>, &N::OnUpdateScreenAtJoined>},
        {NET_WHOLE_WORLD, &N::AtJoined<WholeWorld, &N::OnWholeWorldAtJoined>},
        {NET_PLAYER_SETUP, &N::AtJoined<PlayerSetup, &N::OnPlayerSetup>},
        {NET_PLAYER_NUMBER, &N::AtJoined<PlayerNumber, &N::OnPlayerNumber>},
        {NET_CHANGE_HEX, &N::AtJoined<ChangeHex, &N::OnChangeHexAtJoined>},
        {NET_HOLDING, &N::AtJoined<Holding, &N::OnHoldingAtJoined>},
        {NET_VICTORY, &N::AtJoined<Victory, &N::OnVictoryAtJoined>},
        {NET_CHAT, &N::AtJoined<ChatRecord, &N::OnChatAtJoined>},
        {NET_CHAT_TYPING, &N::AtJoined<ChatTyping, &N::OnChatTypingAtJoined>},
        {NET_GRAPH_DATA, &N::AtJoined<GraphData, &N::OnGraphData>},
        {NET_SOUND, &N::AtJoined<NetSound, &N::OnSound>},
    };
    for (const JoinedRule& r : rules)
        if (r.type == type) return &r;
    return nullptr;
}

bool NetSession::HandleAtJoined(int32_t type, const uint8_t* p, size_t n) {
    const JoinedRule* rule = FindJoinedRule(type);
    if (!rule) return true; // meant for a host, or unknown: consumed and ignored
    return (this->*rule->run)(p, n);
}

template <class M, bool (NetSession::*On)(M&)>
bool NetSession::AtJoined(const uint8_t* p, size_t n) {
    auto run = [&](M& m) {
        if (!Decode(p, n, m)) return true;
        // The trace line is made only for a hook that reads it.
        if (NetTraceOn())
            if (const std::string line = ReadLine(m); !line.empty()) NetTrace(line);
        return (this->*On)(m);
    };
    if constexpr (std::is_same_v<M, WholeWorld>) {
        return run(*world_); // large: decoded aside
    } else {
        M m{};
        return run(m);
    }
}

void NetSession::OpenedAtJoined(ConnectionId id) {
    hostLink_ = id;
    hostCutter_ = std::make_unique<StreamCutter>();
    ConnectAttempt m;
    m.netId = self_.netId;
    m.name = self_.name.substr(0, MAX_NAME_CHARS);
    m.red = self_.red;
    m.green = self_.green;
    m.blue = self_.blue;
    Encode(m, scratch_);
    SendRaw(id, scratch_);
    Emit({EventKind::Connected, id, -1, 0, Printable(self_.name), ""});
}

// ---- One handler per message type ----

bool NetSession::OnConnectedOk(Empty<NET_CONNECTED_OK>&) {
    hostAccepted_ = true;
    Emit({EventKind::Accepted, hostLink_, -1, 0, "", ""});
    return true;
}

bool NetSession::OnWrongVersion(Empty<NET_WRONG_VERSION>&) {
    const std::string notice = game_.TextOf(TEXT_WRONG_VERSION);
    LeaveWaitingRoom(game_);
    StopNetworking();
    Emit({EventKind::Notice, NO_CONNECTION, -1, 0, "", notice});
    ShowNotice(notice);
    return false;
}

bool NetSession::OnGameInProgress(GameInProgress& m) {
    GameRecord& rec = game_.rec;
    TakeHostsGame(m.currentColour < rec.iColours ? m.currentColour : -1);
    // The rows are days 0..count-1, so the day is the first at or after the
    // last row that has the 8 bits received.
    rec.iDay = m.day;
    while (rec.iDay < static_cast<int>(m.rows.size()) - 1)
        rec.iDay += DAY_BYTE_VALUES;
    game_.iTurnClock = m.clockSeconds * MS_PER_SECOND;
    for (size_t k = 0; k < m.rows.size() && k < game_.dayStats.size(); ++k)
        game_.dayStats[k] = m.rows[k];
    LeaveWaitingRoom(game_);
    UpdateTitle(game_);
    game_.front->RefreshGraphs();
    return true;
}

bool NetSession::OnGameStarts(Empty<NET_GAME_STARTS>&) {
    TakeHostsGame(-1);
    game_.rec.iDay = 0;
    LeaveWaitingRoom(game_);
    return true;
}

bool NetSession::OnUpdateScreenAtJoined(Empty<NET_UPDATE_SCREEN>&) {
    RedrawAll(game_);
    return true;
}

bool NetSession::OnWholeWorldAtJoined(WholeWorld& world) {
    ApplyWorld(world, game_.board);
    shared_ = game_.board;
    FindProvinces(game_, 1);
    RedrawAll(game_);
    return true;
}

bool NetSession::OnPlayerSetup(PlayerSetup& m) {
    GameRecord& rec = game_.rec;
    rec.iDifficulty = m.difficulty;
    rec.iTimeLimit = m.timeLimit;
    rec.iIsland = m.island;
    std::memset(rec.szMapName, 0, sizeof rec.szMapName);
    std::memcpy(rec.szMapName, m.mapName.data(),
                std::min(m.mapName.size(), sizeof rec.szMapName - 1));
    ownColour_ = -1;
    int lastInPlay = -1;
    SchemeColours scheme{};
    for (int i = 0; i < MAX_COLOURS; ++i) {
        const SetupEntry& e = m.colours[static_cast<size_t>(i)];
        rec.iKind[i] = e.kind;
        rec.iTakenOver[i] = e.takenOver;
        SetName(rec.szName[i], e.name);
        SetSideColour(rec, i, {e.red, e.green, e.blue});
        scheme[static_cast<size_t>(i)] = {e.red, e.green, e.blue};
        if (e.kind == SETUP_OWN) ownColour_ = i;
        if (e.kind != SETUP_NOT_IN_PLAY) lastInPlay = i;
        // The host's computer plays at the game's difficulty; should the
        // host go, this program plays those colours on at that level.
        if (e.kind == SETUP_COMPUTER)
            rec.iLevel[i] = std::clamp(m.difficulty - 1, LEVEL_MIN, LEVEL_MAX);
    }
    // The colours in play are 0..iColours - 1: one more than the last entry
    // that is in play.
    rec.iColours = std::clamp(lastInPlay + 1, MIN_COLOURS, MAX_COLOURS);
    // The setup of a next game may come while the last game's colour to
    // move is beyond the new colours: none moves until the host names one.
    if (rec.iCurrentColour >= rec.iColours) rec.iCurrentColour = -1;
    SetThemeDefaultColours(game_, scheme);
    game_.front->ColoursChanged();
    if (netGameStarted_) RedrawAll(game_);
    Emit({EventKind::Setup, hostLink_, ownColour_, rec.iColours, Printable(self_.name), ""});
    return true;
}

bool NetSession::OnPlayerNumber(PlayerNumber& m) {
    GameRecord& rec = game_.rec;
    if (m.currentColour >= rec.iColours) return true; // a colour not in play: dropped
    const bool changed = m.currentColour != rec.iCurrentColour;
    rec.iCurrentColour = m.currentColour;
    rec.iDay = UnwrapDay(rec.iDay, m.day);
    const int c = m.currentColour;
    const bool ours = c >= 0 && game_.IsPersonHere(c);
    if (changed) {
        game_.iComputerMoving = 0;
        if (ours) {
            rec.iInHand = rec.iLifted = rec.iSelected = 0;
            rec.iBlink = 0;
            game_.undoDepth = 0;
            TakeTurnStartSnapshot(game_);
            FlashIfInactive(game_);
            game_.front->PlaySound(Sound::YourTurn);
            game_.front->ShowNormalCursor();
            game_.front->Redraw(RENDER_MINIMAP);
        }
    }
    game_.iTurnClock = 0;
    game_.iSecondsLeft = -1;
    UpdateTitle(game_);
    game_.front->RefreshGraphs();
    if (changed) Emit({EventKind::Turn, hostLink_, c, ours ? 1 : 0, "", ""});
    return true;
}

bool NetSession::OnChangeHexAtJoined(ChangeHex& m) {
    ApplyChangeHex(m);
    return true;
}

bool NetSession::OnHoldingAtJoined(Holding& m) {
    ApplyHolding(m);
    return true;
}

bool NetSession::OnVictoryAtJoined(Victory& m) {
    RedrawAll(game_);
    // A winner this program declared itself has been shown already.
    if (!(shownVictory_ == m.colour && game_.rec.iGameOver == 1)) ShowVictory(game_, m.colour);
    shownVictory_ = m.colour;
    netGameStarted_ = 0; // waiting for the next game
    Emit({EventKind::Victory, hostLink_, m.colour, 0, Printable(NameOfColour(m.colour)),
          BoardDigestText(game_.board)});
    return true;
}

bool NetSession::OnChatAtJoined(ChatRecord& m) {
    Emit({EventKind::Chat, hostLink_, -1, 0, Printable(m.speaker), Printable(m.message), m.red,
          m.green, m.blue});
    return true;
}

bool NetSession::OnChatTypingAtJoined(ChatTyping& m) {
    Emit({EventKind::Typing, hostLink_, -1, 0, Printable(m.name), ""});
    return true;
}

bool NetSession::OnGraphData(GraphData& m) {
    const int day = UnwrapDay(game_.rec.iDay, m.day);
    if (day >= 0 && day < DAY_HISTORY) game_.dayStats[static_cast<size_t>(day)] = m.row;
    game_.front->RefreshGraphs();
    return true;
}

bool NetSession::OnSound(NetSound& m) {
    PlayNoticeSound(m.sound);
    return true;
}

// ---- A game from the host, and the host's going ----

// The host's game, started or in progress, takes the place of whatever ran
// here: no victory shown yet, nothing in hand or selected, no day history.
// It is no challenge and belongs to no file here: a later Save must not
// write it over the file of an earlier game.
void NetSession::TakeHostsGame(int currentColour) {
    GameRecord& rec = game_.rec;
    shownVictory_ = -1;
    rec.iPlaying = 1;
    netGameStarted_ = 1;
    rec.iGameOver = 0;
    rec.iInHand = rec.iSelected = 0;
    rec.iCurrentColour = currentColour;
    game_.dayStats = DayHistory{};
    rec.iChallenge = 0;
    std::memset(rec.szFilePath, 0, sizeof rec.szFilePath);
    std::memset(rec.szFileTitle, 0, sizeof rec.szFileTitle);
}

void NetSession::HostGone() {
    const bool over = game_.rec.iGameOver == 1;
    LeaveWaitingRoom(game_);
    StopNetworking();
    Emit({EventKind::HostClosed, NO_CONNECTION, -1, 0, "", ""});
    // A finished game goes before the message, so that the board does not
    // stand behind it with its players' names already gone.
    if (over) {
        game_.rec.iPlaying = 0;
        game_.front->DrawStartScreen(game_.iChallengeIsland);
    }
    AskQuestion(game_, game_.TextOf(TEXT_HOST_GONE), Buttons::Ok,
                game_.TextOf(TEXT_HOST_GONE_CAPTION));
}

void NetSession::ShowNotice(const std::string& text) {
    if (game_.iNetworkStatus == NET_PERMANENT) return;
    AskQuestion(game_, text, Buttons::Ok, game_.TextOf(TEXT_NOTICE_CAPTION));
}

// ---- A joined program's view ----

int NetSession::OwnColour() const {
    return game_.iNetworkStatus == NET_JOINED ? ownColour_ : -1;
}

bool NetSession::MyTurn() const {
    const int c = OwnColour();
    return c >= 0 && GameRunning(game_) && !game_.InWaitingRoom() &&
           game_.rec.iCurrentColour == c && game_.IsPersonHere(c);
}

} // namespace vell::net
