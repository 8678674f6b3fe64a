// The command line of vell-lobby:
//   vell-lobby [--listen HOST:PORT] [--database URL] [--trusted-proxy ADDRESS]...
//              [--stale-minutes M] [--no-reachability-check] [--rate-limit N]
//              [--metrics-from ADDRESS]...
// Every option has a default, so the program runs without any.
#pragma once

#include "lobby/LobbyService.h"

#include <QString>
#include <QStringList>

namespace vell::lobby {

struct ParsedOptions {
    LobbyConfig config;
    bool help = false;
    QString error; // not empty: the command line is wrong
};

// `arguments` without the program name. `defaultDatabase` is the SQLite file
// used without --database.
ParsedOptions ParseLobbyOptions(const QStringList& arguments, const QString& defaultDatabase);

// The usage text.
QString LobbyUsage();

// Reads "HOST:PORT", "[V6]:PORT", ":PORT" or "PORT" (HOST "*" for every address).
bool ParseListen(const QString& text, QHostAddress* address, quint16* port);

// The SQLite file used when no --database is given: lobby.sqlite in the
// user's data folder (QStandardPaths::AppDataLocation, e.g.
// ~/.local/share/vell-lobby/), or beside the program when there is none.
QString DefaultDatabaseFile();

} // namespace vell::lobby
