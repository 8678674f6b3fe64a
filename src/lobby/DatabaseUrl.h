// Where the lobby keeps its list, from the --database URL: "sqlite:PATH" for
// a file (the default, one node), "postgresql://user@host:port/db" or the
// Unix-socket forms "postgresql:///db?host=/run/postgresql" and
// "postgresql://user@/db?host=/dir" for a server that several nodes share.
// A password may be given in the URL, but ~/.pgpass or PGPASSFILE keeps it
// out of the process list; it never appears in a log line.
#pragma once

#include <QString>

namespace vell::lobby {

struct DatabaseSettings {
    QString driver;       // "QSQLITE" or "QPSQL"
    QString databaseName; // the file (SQLite) or the database (PostgreSQL)
    QString host;         // a host name, an address or a socket folder
    int port = -1;        // -1: the driver's default
    QString user;
    QString password;
    QString options; // driver connect options, "key=value;key=value"
    // The URL for log lines: everything but the password.
    QString shown;

    bool IsPostgres() const { return driver == QLatin1String("QPSQL"); }
};

// Reads `url`; false with `error` set when it is not one of the forms above.
bool ParseDatabaseUrl(const QString& url, DatabaseSettings* out, QString* error);

} // namespace vell::lobby
