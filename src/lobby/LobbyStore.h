// The list of games in a database through Qt SQL: SQLite for one node,
// PostgreSQL for several nodes sharing one list. The schema is created and
// upgraded when the store opens (a version row says where it stands); every
// statement is prepared with bound values. A game is keyed by the address
// of its host: one game per address.
#pragma once

#include "lobby/DatabaseUrl.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QSqlQuery;

namespace vell::lobby {

// The schema this build knows; a database of a newer one is not touched.
inline constexpr int LOBBY_SCHEMA_VERSION = 2;

struct GameRow {
    QString address; // dotted IPv4 of the host
    QByteArray name; // cleaned (LobbyText.h)
    int players = 1;
    int day = 0;
    bool permanent = false;
    bool reachable = false; // the lobby reached the host's port at add
    int port = 0;
    int version = 0;
    qint64 addedMs = 0; // milliseconds since the epoch
    qint64 seenMs = 0;  // the host's last request
};

class LobbyStore {
  public:
    LobbyStore();
    ~LobbyStore();
    LobbyStore(const LobbyStore&) = delete;
    LobbyStore& operator=(const LobbyStore&) = delete;

    // Connects, creates the database file's folder for SQLite, and brings
    // the schema to LOBBY_SCHEMA_VERSION. False with `error` set otherwise.
    bool Open(const DatabaseSettings& settings, QString* error);
    void Close();
    int SchemaVersion() const { return schemaVersion_; }

    // Each returns the number of games changed, or -1 when the database
    // failed (LastError says why).
    // Replaces the game of row.address with `row`; it becomes the newest.
    int Add(const GameRow& row);
    int Remove(const QString& address);
    // The updates change a game only while it is fresh (heard from since
    // `freshSinceMs`): a silent game stays gone even before it is deleted.
    int UpdatePlayers(const QString& address, const QByteArray& name, int players, int day,
                      qint64 nowMs, qint64 freshSinceMs);
    int UpdateDay(const QString& address, int day, qint64 nowMs, qint64 freshSinceMs);
    // Marks the game of `address` as heard from now.
    int Touch(const QString& address, qint64 nowMs, qint64 freshSinceMs);
    int DeleteSilentSince(qint64 beforeMs);
    // At most `limit` games heard from since `freshSinceMs`, newest first.
    bool List(qint64 freshSinceMs, int limit, QList<GameRow>* out);
    // A number that changes, on every node, whenever a game is added,
    // removed, updated or dropped (not when one is only refreshed). Read it
    // before the list: while it stays the same, so does the list.
    bool ChangeSerial(qint64* serial);

    QString LastError() const { return lastError_; }

    // Told of every database operation: how long it took in seconds, and
    // whether it succeeded (a retry on a new connection is a second one).
    using RoundTripObserver = std::function<void(double seconds, bool ok)>;
    void SetRoundTripObserver(RoundTripObserver observer) { roundTrip_ = std::move(observer); }

  private:
    struct Statements;
    bool Migrate(QString* error);
    bool Prepare(QString* error);
    bool Run(QSqlQuery& query);
    int RunChanging(QSqlQuery& query);
    // Runs a changing statement and counts the change, in one transaction.
    int Changing(QSqlQuery& query);
    bool Reconnect();
    // Runs `op` and, when the database failed, once more on a new
    // connection (a restarted server, a lost socket).
    template <class Op> int Retry(Op op);
    template <class Op> int Timed(Op& op);

    QString connection_;
    DatabaseSettings settings_;
    int schemaVersion_ = 0;
    std::unique_ptr<Statements> statements_;
    QString lastError_;
    RoundTripObserver roundTrip_;
};

} // namespace vell::lobby
