// This computer's network address as the window title and the network
// dialogs show it to the players who want to join.
#pragma once

#include <cstdint>
#include <string>

namespace vell {

// The last IPv4 address of this computer that is not the loopback, as
// dotted text; empty when there is none. With a port other than
// defaultPort, ":port" follows, so that a joining player can type it.
std::string LocalAddressText(uint16_t port, uint16_t defaultPort);

} // namespace vell
