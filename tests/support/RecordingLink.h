// The tests' network link: records every send of the rules as one line
// ("ChangeHex 123", "Holding 10 5 6", ...), for the model's tests and up.
#pragma once

#include "model/NetworkLink.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vell::test {

// Records every send as one line ("ChangeHex 123", "Holding 10 5 6", ...).
class RecordingLink : public NullLink {
  public:
    void SendChangeHex(int hex) override { Add("ChangeHex " + std::to_string(hex)); }
    // Arguments are written in parameter order with single spaces, so "Holding 10 5 6" means
    // inHand 10, x 5, y 6.
    void SendHolding(int inHand, int x, int y) override {
        Add("Holding " + std::to_string(inHand) + " " + std::to_string(x) + " " +
            std::to_string(y));
    }
    void SendWholeWorld(int sea) override { Add("WholeWorld " + std::to_string(sea)); }
    void SendUpdateScreen() override { Add("UpdateScreen"); }
    void SendPlayerSetup() override { Add("PlayerSetup"); }
    void SendPlayerNumber() override { Add("PlayerNumber"); }
    void SendGameStarts() override { Add("GameStarts"); }
    void SendEndTurn() override { Add("EndTurn"); }
    void SendVictory(int c) override { Add("Victory " + std::to_string(c)); }
    void SendSurrender(int c) override { Add("Surrender " + std::to_string(c)); }
    void SendGraphData(int day) override { Add("GraphData " + std::to_string(day)); }
    // The kind goes first and the free text last, unlike the parameter order, so the prefix
    // "Notice 2 [" finds notices of one kind whatever they say.
    void NetworkNotice(const std::string& message, const std::string& heading, int kind) override {
        Add("Notice " + std::to_string(kind) + " [" + heading + "] " + message);
    }
    void CloseConnectionsOfColour(int c) override { Add("Close " + std::to_string(c)); }
    void StopNetworking() override { Add("Stop"); }

    // Compares whole lines: with only "Victory 12" recorded, Has("Victory 1") is false.
    bool Has(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Searching with rfind from position 0 can match only at the start of a line. A number cut
    // short still matches: "Victory 1" also finds "Victory 12".
    bool HasPrefix(const std::string& prefix) const {
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // In the order sent, repeats included. Nothing here empties it, so a test interested in later
    // sends alone has to clear it first.
    std::vector<std::string> calls;

  private:
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

} // namespace vell::test
