// Reading the --database URL: see DatabaseUrl.h.
#include "lobby/DatabaseUrl.h"

#include "lobby/LobbyLimits.h"

#include <QDir>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace vell::lobby {

namespace {

// libpq connection options a URL may pass on, besides host, port, user,
// password and dbname (which have fields of their own).
const QStringList PASSED_OPTIONS = {
    QStringLiteral("sslmode"),          QStringLiteral("sslrootcert"),
    QStringLiteral("sslcert"),          QStringLiteral("sslkey"),
    QStringLiteral("passfile"),         QStringLiteral("connect_timeout"),
    QStringLiteral("application_name"), QStringLiteral("target_session_attrs"),
};

} // namespace

// The result is reset first and filled step by step, so after a false return it may be partly
// filled and must not be used. SQLite paths are cut out as plain text; only the PostgreSQL forms
// go through QUrl.
bool ParseDatabaseUrl(const QString& url, DatabaseSettings* out, QString* error) {
    *out = DatabaseSettings();
    if (url.startsWith(QLatin1String("sqlite:"))) {
        QString path = url.mid(7);
        if (path.startsWith(QLatin1String("//"))) path = path.mid(2); // sqlite:///abs/path
        if (path.isEmpty()) {
            *error = QStringLiteral(
                "sqlite: needs a file, e.g. sqlite:/var/lib/vell-lobby/lobby.sqlite");
            return false;
        }
        out->driver = QStringLiteral("QSQLITE");
        // A relative path is fixed against the current folder now, so a later change of folder
        // does not move the database, and the shown text names the real file.
        out->databaseName = QDir::cleanPath(QDir::current().absoluteFilePath(path));
        out->shown = QStringLiteral("sqlite:") + out->databaseName;
        return true;
    }
    if (!url.startsWith(QLatin1String("postgresql://")) &&
        !url.startsWith(QLatin1String("postgres://"))) {
        *error = QStringLiteral("the database URL must start with sqlite: or postgresql://");
        return false;
    }
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid()) {
        *error = QStringLiteral("the database URL cannot be read: ") + u.errorString();
        return false;
    }
    out->driver = QStringLiteral("QPSQL");
    out->host = u.host(QUrl::FullyDecoded);
    out->port = u.port(-1);
    out->user = u.userName(QUrl::FullyDecoded);
    out->password = u.password(QUrl::FullyDecoded);
    QString db = u.path(QUrl::FullyDecoded);
    // "/db" becomes "db". An empty name is still allowed here because a dbname parameter may
    // follow in the query.
    if (db.startsWith('/')) db = db.mid(1);
    out->databaseName = db;
    QStringList options;
    const QUrlQuery query(u);
    for (const auto& [key, rawValue] : query.queryItems(QUrl::FullyDecoded)) {
        const QString& value = rawValue;
        if (key == QLatin1String("host")) {
            out->host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            out->port = value.toInt(&ok);
            // The range test also refuses 0, which toInt accepts as a number.
            if (!ok || out->port < 1 || out->port > TCP_PORT_MAX) {
                *error = QStringLiteral("the database URL's port is not a port number");
                return false;
            }
        } else if (key == QLatin1String("user")) {
            out->user = value;
        } else if (key == QLatin1String("password")) {
            out->password = value;
        } else if (key == QLatin1String("dbname")) {
            out->databaseName = value;
        } else if (PASSED_OPTIONS.contains(key)) {
            // The driver puts these into a libpq connection string unquoted.
            for (QChar c : value)
                if (c.isSpace() || c == '\'' || c == '\\' || c == ';') {
                    *error = QStringLiteral("the database URL's ") + key +
                             QStringLiteral(" holds a blank, a quote, a backslash or a ';'");
                    return false;
                }
            // The value holds no ';' by now, so the joined list below still splits into the same
            // pairs.
            options.append(key + '=' + value);
        } else {
            *error = QStringLiteral("the database URL has an unknown parameter ") + key;
            return false;
        }
    }
    // This test must come after the query loop, since dbname can fill in a missing name or replace
    // it with an empty one.
    if (out->databaseName.isEmpty()) {
        *error =
            QStringLiteral("the database URL names no database, e.g. postgresql:///vell_lobby");
        return false;
    }
    out->options = options.join(';');
    // The log text is built on a copy, with the password taken out of both places it can stand in:
    // the user part and the query.
    QUrl shown = u;
    shown.setPassword(QString());
    QUrlQuery shownQuery(shown);
    shownQuery.removeAllQueryItems(QStringLiteral("password"));
    shown.setQuery(shownQuery);
    out->shown = shown.toString();
    if (!out->password.isEmpty()) out->shown += QStringLiteral(" (password given)");
    return true;
}

} // namespace vell::lobby
