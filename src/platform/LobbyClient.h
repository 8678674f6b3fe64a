// The lobby client: the five web requests of a host and of a player looking
// for a game, sent with QNetworkAccessManager to the lobby address (a
// setting of the program folder, "Lobby.txt", with a default on this
// computer). The synchronous requests (add, remove, list) wait for their
// answer in a local event loop, so a window keeps painting; the
// asynchronous ones (players, day) return at once, one in flight at most.
// The client shows nothing: a failure goes to the caller's LobbyReporter,
// which shows or logs it. What the queries and replies hold is
// model/LobbyFormat.
#pragma once

#include "model/LobbyFormat.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QNetworkAccessManager;
class QNetworkRequest;

namespace vell {

// The lobby used when no setting names another: one on this computer, so
// a lobby service started here serves the games of a local network.
inline constexpr const char* LOBBY_DEFAULT_ADDRESS = "http://127.0.0.1:4880/cgi-bin/VellLobby.cgi";
// The setting: the first line of this file of the program folder, when it
// is a lobby address (IsLobbyAddress).
inline constexpr const char* LOBBY_SETTING_FILE = "Lobby.txt";
// A lobby address has at most this many characters (a web address a person
// types; the query is added behind it).
constexpr int LOBBY_ADDRESS_MAX_CHARS = 255;
// Bytes read of the setting file at most (the first line lies within them).
constexpr int LOBBY_SETTING_READ_LIMIT = 4096;
// A synchronous request without an answer after this long counts as an
// unreachable lobby; an asynchronous one is given up after it, so the next
// report can go out.
constexpr int LOBBY_TIMEOUT_MS = 10000;
// The agent name sent with every request.
inline constexpr const char* LOBBY_USER_AGENT = "Vell/1.0";

// True for a lobby address: http or https, a host, no query or fragment of
// its own (the request adds "?" and the query), at most
// LOBBY_ADDRESS_MAX_CHARS characters, no spaces or control characters.
bool IsLobbyAddress(const std::string& address);
// The lobby address of the setting file in `programFolder` (a folder name
// ending with '/'), or LOBBY_DEFAULT_ADDRESS when there is no such file or
// it holds no lobby address; then, if the file exists, `problem` (when
// given) says what was wrong with it.
std::string LobbyAddressSetting(const std::string& programFolder, std::string* problem = nullptr);

enum class LobbyFailure {
    Unreachable,   // no connection, no answer in time, or no proper answer
    SoftwareError, // the reply held "Software error"
    Message,       // the lobby sent a message for the player
};

// Where a failed synchronous request is reported (only when its errors are
// to be shown). `text`: for Unreachable a description for a log (a window
// shows the language text LOBBY_UNREACHABLE_TEXT instead); for
// SoftwareError LOBBY_SOFTWARE_ERROR_TEXT; for Message the lobby's message.
class LobbyReporter {
  public:
    virtual ~LobbyReporter() = default;
    virtual void LobbyFailed(LobbyFailure failure, const std::string& text) = 0;
};

class LobbyClient : public QObject {
    Q_OBJECT
  public:
    explicit LobbyClient(QObject* parent = nullptr);
    ~LobbyClient() override;

    // Failures of synchronous requests go here; none when null.
    void SetReporter(LobbyReporter* reporter) { reporter_ = reporter; }
    // The lobby address; false (and unchanged) when it is not IsLobbyAddress.
    bool SetLobbyAddress(const std::string& address);
    const std::string& LobbyAddress() const { return address_; }
    // How long a request may wait for its answer (LOBBY_TIMEOUT_MS).
    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }

    // Synchronous requests. Each returns when the lobby has answered or is
    // given up; meanwhile timers, painting and sockets are served but user
    // input is held back, so the caller must expect its own timers and
    // socket handlers to run. The returned 1 or 0 is success or failure.
    //
    // Announces a hosted game (errors shown). A host listening on a port
    // other than LOBBY_DEFAULT_GAME_PORT passes it, and the lobby lists it.
    int LobbyAdd(const std::string& name, int version, bool permanent,
                 int port = LOBBY_DEFAULT_GAME_PORT);
    // Withdraws this computer's game (errors shown).
    int LobbyRemove();
    // Fetches the public games list; returns the number of games (0 on any
    // failure, which empties the list).
    int LobbyList(bool showErrors);

    // Asynchronous reports: return at once; dropped while another report is
    // in flight; their answers are not read and nothing is reported.
    void LobbyPlayers(const std::string& names, int players, int day);
    void LobbyDay(int day);

    // The list of the last LobbyList.
    const std::vector<LobbyGame>& PublicGames() const { return games_; }
    // The body of the last synchronous reply as kept (empty after a failure
    // to reach the lobby or a software error).
    const std::string& Reply() const { return reply_; }
    // An asynchronous report is in flight.
    bool InFlight() const { return inFlight_; }

  signals:
    // The report in flight has been answered or given up.
    void reportFinished();

  private:
    QNetworkRequest RequestFor(const std::string& query) const;
    bool Synchronous(const std::string& query, bool showErrors);
    void Asynchronous(const std::string& query);
    void Report(bool showErrors, LobbyFailure failure, const std::string& text);

    QNetworkAccessManager* manager_ = nullptr;
    LobbyReporter* reporter_ = nullptr;
    std::string address_ = LOBBY_DEFAULT_ADDRESS;
    int timeoutMs_ = LOBBY_TIMEOUT_MS;
    bool inFlight_ = false;
    std::string reply_;
    std::vector<LobbyGame> games_;
};

} // namespace vell
