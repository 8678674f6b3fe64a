// The list of games in a database: see LobbyStore.h.
#include "lobby/LobbyStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace vell::lobby {

namespace {

// How long SQLite waits for a lock another process holds before failing.
constexpr int SQLITE_BUSY_TIMEOUT_MS = 5000;
// Nanoseconds in a second, for the round-trip times.
constexpr double NS_PER_S = 1e9;
// How long a PostgreSQL connection attempt may take, unless the URL says.
constexpr int POSTGRES_CONNECT_TIMEOUT_S = 10;
// The key of the advisory lock that lets one node at a time upgrade the
// schema of a shared PostgreSQL database (the lobby's port, for want of a
// better number).
constexpr int SCHEMA_LOCK_KEY = 4880;

// Shared by every store in the process, since Qt keeps connections in one table by name. Each Open
// draws the next number, so the first gets vell-lobby-1 and a reconnect gets a new name instead of
// reusing the old one.
std::atomic<int> connectionCounter{0};

// The order is a contract: Add binds its ten insert values in it and List reads result columns 0
// to 9 by it. Moving or adding a column means changing both, the count of placeholders in Prepare
// and the schema steps.
const char* const COLUMNS =
    "address, name, players, day, permanent, reachable, port, version, added_ms, seen_ms";

} // namespace

// The prepared queries, kept for as long as one connection lasts. They refer to that connection,
// so they are built after the schema is in place and must be destroyed before it is removed.
struct LobbyStore::Statements {
    explicit Statements(const QSqlDatabase& db)
        : remove(db), insert(db), players(db), day(db), touch(db), stale(db), list(db), bump(db),
          serial(db) {}
    QSqlQuery remove, insert, players, day, touch, stale, list, bump, serial;
};

// Defined here, like the destructor, because the header only declares Statements and unique_ptr
// needs the full type to destroy it.
LobbyStore::LobbyStore() = default;

LobbyStore::~LobbyStore() {
    Close();
}

// Can be called again or on a store that was not opened: without a connection name it returns
// early. settings_ stays, so that Reconnect can open the same database again.
void LobbyStore::Close() {
    statements_.reset();
    if (connection_.isEmpty()) return;
    {
        // The inner block ends the life of this handle before removeDatabase runs; Qt warns that
        // the connection is still in use while a handle or query refers to it. The false argument
        // keeps the lookup from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    connection_.clear();
}

// Runs in a fixed order: drop the old connection, register a new one, set its options, open it,
// then upgrade the schema and prepare the statements. Reconnect passes settings_ itself in here,
// so Close must not clear it.
bool LobbyStore::Open(const DatabaseSettings& settings, QString* error) {
    Close();
    settings_ = settings;
    if (!QSqlDatabase::isDriverAvailable(settings.driver)) {
        *error =
            QStringLiteral("the Qt SQL driver %1 is not installed (Debian: %2)")
                .arg(settings.driver, settings.IsPostgres() ? QStringLiteral("libqt6sql6-psql")
                                                            : QStringLiteral("libqt6sql6-sqlite"));
        return false;
    }
    // The name is kept even if a later step fails. Reconnect refuses to work without one, so this
    // is what lets a later operation try the database again.
    connection_ = QStringLiteral("vell-lobby-%1").arg(++connectionCounter);
    QSqlDatabase db = QSqlDatabase::addDatabase(settings.driver, connection_);
    if (settings.IsPostgres()) {
        db.setDatabaseName(settings.databaseName);
        // Parts the settings leave empty are not set, so the PostgreSQL client library's own
        // defaults apply to them.
        if (!settings.host.isEmpty()) db.setHostName(settings.host);
        if (settings.port > 0) db.setPort(settings.port);
        if (!settings.user.isEmpty()) db.setUserName(settings.user);
        if (!settings.password.isEmpty()) db.setPassword(settings.password);
        QString options = settings.options;
        // Qt separates connect options with semicolons. Options of "sslmode=require" become
        // "sslmode=require;connect_timeout=10", while empty options become just
        // "connect_timeout=10".
        if (!options.contains(QLatin1String("connect_timeout=")))
            options += (options.isEmpty() ? "" : ";") +
                       QStringLiteral("connect_timeout=%1").arg(POSTGRES_CONNECT_TIMEOUT_S);
        db.setConnectOptions(options);
    } else {
        const QFileInfo file(settings.databaseName);
        // mkpath also succeeds when the folder already exists. SQLite creates a missing file but
        // not a missing folder, so this has to come before open.
        if (!QDir().mkpath(file.absolutePath())) {
            *error = QStringLiteral("cannot make the folder ") + file.absolutePath();
            return false;
        }
        db.setDatabaseName(settings.databaseName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(SQLITE_BUSY_TIMEOUT_MS));
    }
    if (!db.open()) {
        *error = QStringLiteral("cannot open the database %1: %2")
                     .arg(settings.shown, db.lastError().text());
        return false;
    }
    if (!settings.IsPostgres()) {
        // One writer (this process) and many reads: the write-ahead log lets
        // reads go on while a write commits.
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // This setting belongs to the connection, not the file, so it has to be given again after
        // each reconnect; the journal mode above is stored in the file.
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
    // Prepare needs the tables that Migrate creates, because SQLite rejects a statement that names
    // an unknown table.
    return Migrate(error) && Prepare(error);
}

// Does everything in one transaction: reads the stored version, applies the missing steps and
// records each one. Both databases roll back table creation too, so a failure halfway leaves the
// old schema whole.
bool LobbyStore::Migrate(QString* error) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    const bool pg = settings_.IsPostgres();
    QSqlQuery q(db);
    // Reads the error from q first and rolls back through a separate query, so the rollback cannot
    // replace the message being reported.
    auto fail = [&](const QString& what) {
        *error = QStringLiteral("cannot %1: %2").arg(what, q.lastError().text());
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // One node at a time: SQLite takes the write lock at once, PostgreSQL an
    // advisory lock held until the end of the transaction.
    if (!q.exec(pg ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")))
        return fail(QStringLiteral("start the schema check"));
    if (pg) {
        q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
        q.addBindValue(SCHEMA_LOCK_KEY);
        if (!q.exec()) return fail(QStringLiteral("lock the schema"));
    }
    if (!q.exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS lobby_schema (version INTEGER NOT NULL)")))
        return fail(QStringLiteral("create the schema table"));
    if (!q.exec(QStringLiteral("SELECT version FROM lobby_schema")))
        return fail(QStringLiteral("read the schema version"));
    int version = 0;
    // The version table holds a single row. A new database has none yet, so a 0 is inserted, which
    // the UPDATE without a WHERE below relies on finding.
    if (q.next()) {
        version = q.value(0).toInt();
    } else if (!q.exec(QStringLiteral("INSERT INTO lobby_schema (version) VALUES (0)"))) {
        return fail(QStringLiteral("write the schema version"));
    }
    if (version > LOBBY_SCHEMA_VERSION) {
        *error = QStringLiteral("the database holds schema %1, newer than this vell-lobby (%2)")
                     .arg(version)
                     .arg(LOBBY_SCHEMA_VERSION);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    // Each step takes the schema from the version before it to its own.
    while (version < LOBBY_SCHEMA_VERSION) {
        // A new database goes from 0 through steps 1 and 2, while one at version 1 runs only step
        // 2. A further version needs its own branch here as well as a higher LOBBY_SCHEMA_VERSION;
        // released steps must stay as they are, since existing databases will not run them again.
        const int next = version + 1;
        QStringList steps;
        if (next == 1) {
            steps << QStringLiteral("CREATE TABLE lobby_games ("
                                    " id %1,"
                                    " address TEXT NOT NULL UNIQUE,"
                                    " name %2 NOT NULL,"
                                    " players INTEGER NOT NULL,"
                                    " day INTEGER NOT NULL,"
                                    " permanent INTEGER NOT NULL,"
                                    " reachable INTEGER NOT NULL,"
                                    " port INTEGER NOT NULL,"
                                    " version INTEGER NOT NULL,"
                                    " added_ms BIGINT NOT NULL,"
                                    " seen_ms BIGINT NOT NULL)")
                         .arg(pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT",
                              pg ? "BYTEA" : "BLOB")
                  << QStringLiteral("CREATE INDEX lobby_games_seen ON lobby_games (seen_ms)");
        } else if (next == 2) {
            // A count of the changes to the list, so that a node can tell
            // cheaply whether the list it read last still holds.
            steps << QStringLiteral("CREATE TABLE lobby_changes (serial BIGINT NOT NULL)")
                  << QStringLiteral("INSERT INTO lobby_changes (serial) VALUES (0)");
        }
        for (const QString& step : steps)
            if (!q.exec(step)) return fail(QStringLiteral("upgrade the schema to %1").arg(next));
        q.prepare(QStringLiteral("UPDATE lobby_schema SET version = ?"));
        q.addBindValue(next);
        if (!q.exec()) return fail(QStringLiteral("write the schema version"));
        version = next;
    }
    if (!q.exec(QStringLiteral("COMMIT"))) return fail(QStringLiteral("commit the schema"));
    // Set only once the commit has succeeded, so SchemaVersion does not report an upgrade that was
    // rolled back.
    schemaVersion_ = version;
    return true;
}

// Builds a new set of statements for the current connection, replacing the previous one. The
// placeholders are positional, so the callers must bind values in the order the question marks
// appear here.
bool LobbyStore::Prepare(QString* error) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    statements_ = std::make_unique<Statements>(db);
    Statements& s = *statements_;
    const QString list = QStringLiteral("SELECT %1 FROM lobby_games WHERE seen_ms >= ?"
                                        " ORDER BY id DESC LIMIT ?")
                             .arg(QLatin1String(COLUMNS));
    const QString insert = QStringLiteral("INSERT INTO lobby_games (%1)"
                                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(QLatin1String(COLUMNS));
    const struct {
        QSqlQuery* query;
        QString sql;
    } all[] = {
        {&s.remove, QStringLiteral("DELETE FROM lobby_games WHERE address = ?")},
        {&s.insert, insert},
        {&s.players, QStringLiteral("UPDATE lobby_games SET name = ?, players = ?, day = ?,"
                                    " seen_ms = ? WHERE address = ? AND seen_ms >= ?")},
        {&s.day, QStringLiteral("UPDATE lobby_games SET day = ?, seen_ms = ?"
                                " WHERE address = ? AND seen_ms >= ?")},
        {&s.touch, QStringLiteral("UPDATE lobby_games SET seen_ms = ?"
                                  " WHERE address = ? AND seen_ms >= ?")},
        {&s.stale, QStringLiteral("DELETE FROM lobby_games WHERE seen_ms < ?")},
        {&s.list, list},
        {&s.bump, QStringLiteral("UPDATE lobby_changes SET serial = serial + 1")},
        {&s.serial, QStringLiteral("SELECT serial FROM lobby_changes")},
    };
    for (const auto& one : all) {
        // Has to be set before the query runs. Results are then read once from front to back,
        // without Qt caching the rows for moving backwards.
        one.query->setForwardOnly(true);
        if (!one.query->prepare(one.sql)) {
            *error = QStringLiteral("cannot prepare a statement: ") + one.query->lastError().text();
            return false;
        }
    }
    return true;
}

// Keeps the error text at once, before a rollback or a reconnect can follow.
bool LobbyStore::Run(QSqlQuery& query) {
    if (query.exec()) return true;
    lastError_ = query.lastError().text();
    return false;
}

// Tells apart a statement that matched nothing (0) from one that failed (-1); Retry reconnects
// only for the second.
int LobbyStore::RunChanging(QSqlQuery& query) {
    if (!Run(query)) return -1;
    return query.numRowsAffected();
}

// The change and the raised serial commit together, so another node cannot see one without the
// other. The caller binds the query's values beforehand.
int LobbyStore::Changing(QSqlQuery& query) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) {
        lastError_ = db.lastError().text();
        return -1;
    }
    const int changed = RunChanging(query);
    // A statement that matched no row leaves the serial alone, so removing an unknown address does
    // not make the nodes read their lists again.
    bool ok = changed >= 0 && (changed == 0 || Run(statements_->bump));
    if (ok && !db.commit()) {
        lastError_ = db.lastError().text();
        ok = false;
    }
    if (!ok) {
        db.rollback();
        return -1;
    }
    return changed;
}

// Writes to serial only on success; otherwise the caller's value stays as it was.
bool LobbyStore::ChangeSerial(qint64* serial) {
    const int result = Retry([&]() -> int {
        if (!statements_) return -1;
        QSqlQuery& q = statements_->serial;
        if (!Run(q) || !q.next()) return -1;
        *serial = q.value(0).toLongLong();
        // Ends the read but keeps the statement prepared. An unfinished SELECT in SQLite would go
        // on holding its read snapshot.
        q.finish();
        return 0;
    });
    return result >= 0;
}

// Opens the last settings again under a new connection name. If that fails, LastError carries both
// messages, the first failure and then the reason for the second. Every pointer or reference into
// the old statements is invalid afterwards.
bool LobbyStore::Reconnect() {
    if (connection_.isEmpty()) return false;
    QString error;
    const QString failed = lastError_;
    if (!Open(settings_, &error)) {
        lastError_ = failed + QStringLiteral("; reconnecting failed: ") + error;
        return false;
    }
    return true;
}

// Takes any result below zero as a failure. The time covers the whole operation, including its
// transaction and the reading of its rows, but not a reconnect.
template <class Op> int LobbyStore::Timed(Op& op) {
    QElapsedTimer clock;
    clock.start();
    const int result = op();
    if (roundTrip_) roundTrip_(static_cast<double>(clock.nsecsElapsed()) / NS_PER_S, result >= 0);
    return result;
}

// op may run twice, so it must start from scratch each time: fetch its query through statements_,
// bind all values again and clear its output. A reference to a query taken outside op would dangle
// after Reconnect.
template <class Op> int LobbyStore::Retry(Op op) {
    const int result = Timed(op);
    // Zero changed games is a success and is returned without a second try.
    if (result >= 0 || !Reconnect()) return result;
    return Timed(op);
}

// Deletes and inserts instead of updating, so the game gets a higher id and moves to the front of
// List, which sorts by id descending. The transaction keeps readers from seeing the moment between
// the two.
int LobbyStore::Add(const GameRow& row) {
    auto op = [&]() -> int {
        // There are no statements after a failed reopening. Returning -1 makes Retry attempt the
        // connection again, so the store recovers by itself once the database is back.
        if (!statements_) return -1;
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (!db.transaction()) {
            lastError_ = db.lastError().text();
            return -1;
        }
        Statements& s = *statements_;
        s.remove.addBindValue(row.address);
        s.insert.addBindValue(row.address);
        s.insert.addBindValue(row.name);
        s.insert.addBindValue(row.players);
        s.insert.addBindValue(row.day);
        s.insert.addBindValue(row.permanent ? 1 : 0);
        s.insert.addBindValue(row.reachable ? 1 : 0);
        s.insert.addBindValue(row.port);
        s.insert.addBindValue(row.version);
        s.insert.addBindValue(row.addedMs);
        s.insert.addBindValue(row.seenMs);
        // The first failure stops the chain. How many rows the removal hit does not matter, since
        // a new host has none, but without it the UNIQUE address would refuse a second game from
        // the same host.
        if (!Run(s.remove) || !Run(s.insert) || !Run(s.bump)) {
            db.rollback();
            return -1;
        }
        if (!db.commit()) {
            lastError_ = db.lastError().text();
            db.rollback();
            return -1;
        }
        return 1;
    };
    return Retry(op);
}

// Returns 1 or 0, as the address is unique in the table.
int LobbyStore::Remove(const QString& address) {
    return Retry([&]() -> int {
        if (!statements_) return -1;
        statements_->remove.addBindValue(address);
        return Changing(statements_->remove);
    });
}

// The freshness test sits in the UPDATE itself, so no other node can drop the game between a check
// and the write. With freshSinceMs 400000, a game last seen at 399999 is left alone and the result
// is 0.
int LobbyStore::UpdatePlayers(const QString& address, const QByteArray& name, int players, int day,
                              qint64 nowMs, qint64 freshSinceMs) {
    return Retry([&]() -> int {
        if (!statements_) return -1;
        QSqlQuery& q = statements_->players;
        q.addBindValue(name);
        q.addBindValue(players);
        q.addBindValue(day);
        q.addBindValue(nowMs);
        q.addBindValue(address);
        q.addBindValue(freshSinceMs);
        return Changing(q);
    });
}

// Also moves seen_ms to nowMs, so a day report keeps the game listed just as a touch does.
int LobbyStore::UpdateDay(const QString& address, int day, qint64 nowMs, qint64 freshSinceMs) {
    return Retry([&]() -> int {
        if (!statements_) return -1;
        QSqlQuery& q = statements_->day;
        q.addBindValue(day);
        q.addBindValue(nowMs);
        q.addBindValue(address);
        q.addBindValue(freshSinceMs);
        return Changing(q);
    });
}

// Uses RunChanging, not Changing: a refresh leaves the serial as it is and needs no transaction
// around it. Counting refreshes as changes would void the cached lists of all nodes with each sign
// of life.
int LobbyStore::Touch(const QString& address, qint64 nowMs, qint64 freshSinceMs) {
    return Retry([&]() -> int {
        if (!statements_) return -1;
        QSqlQuery& q = statements_->touch;
        q.addBindValue(nowMs);
        q.addBindValue(address);
        q.addBindValue(freshSinceMs);
        return RunChanging(q);
    });
}

// The limit is exclusive: a game seen exactly at beforeMs stays, matching the >= by which List and
// the updates call a game fresh.
int LobbyStore::DeleteSilentSince(qint64 beforeMs) {
    return Retry([&]() -> int {
        if (!statements_) return -1;
        statements_->stale.addBindValue(beforeMs);
        return Changing(statements_->stale);
    });
}

bool LobbyStore::List(qint64 freshSinceMs, int limit, QList<GameRow>* out) {
    const int result = Retry([&]() -> int {
        // Cleared inside the operation, so rows read before a failure do not appear twice after a
        // retry. On failure the caller's earlier list is gone as well.
        out->clear();
        if (!statements_) return -1;
        QSqlQuery& q = statements_->list;
        q.addBindValue(freshSinceMs);
        q.addBindValue(limit);
        if (!Run(q)) return -1;
        while (q.next()) {
            GameRow row;
            row.address = q.value(0).toString();
            row.name = q.value(1).toByteArray();
            row.players = q.value(2).toInt();
            row.day = q.value(3).toInt();
            row.permanent = q.value(4).toInt() != 0;
            row.reachable = q.value(5).toInt() != 0;
            row.port = q.value(6).toInt();
            row.version = q.value(7).toInt();
            row.addedMs = q.value(8).toLongLong();
            row.seenMs = q.value(9).toLongLong();
            out->append(row);
        }
        // Releases the result set, which a forward-only query may still hold, so that the
        // statement is ready for its next use.
        q.finish();
        return 0;
    });
    return result >= 0;
}

} // namespace vell::lobby
