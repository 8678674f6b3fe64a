// Names of the message types; see Protocol.h.
#include "protocol/Protocol.h"

namespace vell::protocol {

const char* MessageTypeName(int32_t type) {
    switch (type) {
    case NET_CONNECT_ATTEMPT:
        return "NET_CONNECT_ATTEMPT";
    case NET_CONNECTED_OK:
        return "NET_CONNECTED_OK";
    case NET_GAME_IN_PROGRESS:
        return "NET_GAME_IN_PROGRESS";
    case NET_WRONG_VERSION:
        return "NET_WRONG_VERSION";
    case NET_GAME_STARTS:
        return "NET_GAME_STARTS";
    case NET_UPDATE_SCREEN:
        return "NET_UPDATE_SCREEN";
    case NET_WHOLE_WORLD:
        return "NET_WHOLE_WORLD";
    case NET_PLAYER_SETUP:
        return "NET_PLAYER_SETUP";
    case NET_PLAYER_NUMBER:
        return "NET_PLAYER_NUMBER";
    case NET_CHANGE_HEX:
        return "NET_CHANGE_HEX";
    case NET_HOLDING:
        return "NET_HOLDING";
    case NET_END_TURN:
        return "NET_END_TURN";
    case NET_VICTORY:
        return "NET_VICTORY";
    case NET_SURRENDER:
        return "NET_SURRENDER";
    case NET_CHAT:
        return "NET_CHAT";
    case NET_CHAT_TYPING:
        return "NET_CHAT_TYPING";
    case NET_GRAPH_DATA:
        return "NET_GRAPH_DATA";
    case NET_SOUND:
        return "NET_SOUND";
    default:
        return "unknown";
    }
}

bool IsForJoinedOnly(int32_t type) {
    switch (type) {
    case NET_CONNECTED_OK:
    case NET_GAME_IN_PROGRESS:
    case NET_WRONG_VERSION:
    case NET_GAME_STARTS:
    case NET_PLAYER_SETUP:
    case NET_PLAYER_NUMBER:
    case NET_GRAPH_DATA:
        return true;
    default:
        return false;
    }
}

} // namespace vell::protocol
