// The network-link seam: the send operations of network play. The rules
// call these only while a network game runs (iNetworkStatus not 0); with no
// network game the NullLink below sends nothing. The session of network
// play (net/NetSession) is the link of a host or a joined program.
#pragma once

#include <string>

namespace vell {

class NetworkLink {
  public:
    virtual ~NetworkLink() = default;

    // The hex's index, colour, content, moved and treasury as they are now.
    virtual void SendChangeHex(int hex) = 0;
    // The piece in hand (0 for none) and the pointer's board position.
    virtual void SendHolding(int inHand, int boardX, int boardY) = 0;
    virtual void SendWholeWorld(int seaFlag) = 0;
    virtual void SendUpdateScreen() = 0;
    virtual void SendPlayerSetup() = 0;
    virtual void SendPlayerNumber() = 0;
    virtual void SendGameStarts() = 0;
    virtual void SendEndTurn() = 0;
    virtual void SendVictory(int colour) = 0;
    virtual void SendSurrender(int colour) = 0;
    virtual void SendGraphData(int day) = 0;
    // A notice in the chat window: message, heading and chat event kind.
    virtual void NetworkNotice(const std::string& message, const std::string& heading,
                               int kind) = 0;
    // Close and forget every connection playing a colour.
    virtual void CloseConnectionsOfColour(int colour) = 0;
    virtual void StopNetworking() = 0;
};

class NullLink : public NetworkLink {
  public:
    void SendChangeHex(int) override {}
    void SendHolding(int, int, int) override {}
    void SendWholeWorld(int) override {}
    void SendUpdateScreen() override {}
    void SendPlayerSetup() override {}
    void SendPlayerNumber() override {}
    void SendGameStarts() override {}
    void SendEndTurn() override {}
    void SendVictory(int) override {}
    void SendSurrender(int) override {}
    void SendGraphData(int) override {}
    void NetworkNotice(const std::string&, const std::string&, int) override {}
    void CloseConnectionsOfColour(int) override {}
    void StopNetworking() override {}
};

} // namespace vell
