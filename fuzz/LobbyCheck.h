// The check of the lobby's fuzz target: the request head reader and the
// query and name cleaning of vell-lobby on hostile bytes. Kept apart from
// FuzzChecks.h because the lobby's code works on Qt's byte arrays and links
// Qt Core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vell::fuzz {

// The bytes as what one connection has sent: ParseHttpRequest, and for a
// whole request its query and game name as the service reads them; also
// the bytes themselves as a decoded game name. Empty when every promise of
// HttpParser.h and LobbyText.h held, else one line saying which broke.
std::string CheckLobbyRequest(const uint8_t* data, size_t size);

} // namespace vell::fuzz
