// The texts of lobby requests and replies: reading a query string
// (percent-decoding; '+' is a plus sign, as the game's clients send it),
// strict numbers, the cleaning of game names so that a name is always one
// line of at most 255 bytes, and HTML escaping for the browser page.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace vell::lobby {

struct QueryParameters {
    // Decoded names and values.
    QHash<QByteArray, QByteArray> values;
    // Not empty when the query could not be read (a broken %-escape, a
    // parameter given twice); then nothing may be done with it.
    QByteArray error;

    bool Has(const char* name) const { return values.contains(name); }
    QByteArray Value(const char* name) const { return values.value(name); }
};

QueryParameters ParseQuery(const QByteArray& query);

// Decodes %XX escapes (either case of hex digits); false on a '%' that is
// not followed by two hex digits.
bool PercentDecode(const QByteArray& in, QByteArray* out);

// A decimal number of plain digits (no sign, no blanks, at most
// NUMBER_MAX_DIGITS) inside [min, max].
bool ParseNumber(const QByteArray& text, qint64 min, qint64 max, qint64* out);

// The name as the list keeps it: control characters removed (C0 and DEL;
// in a UTF-8 name also the C1 controls); "Software error" written
// "Software_error" and a leading "###" shortened to "##", since the clients
// take either for a failed request; then cut to LOBBY_NAME_CHARS, at a
// character boundary when the name is UTF-8. Other bytes pass unchanged,
// so a name in a single-byte code page comes back as it was sent.
QByteArray CleanGameName(const QByteArray& decoded);

// The name for people: UTF-8 when it is valid UTF-8, else read as Latin-1.
QString DisplayName(const QByteArray& name);

// `text` with & < > " ' replaced by their HTML entities.
QString HtmlEscape(const QString& text);

// `bytes` for one log line: printable ASCII kept, anything else as \xNN,
// cut to `maxChars`.
QByteArray LogSafe(const QByteArray& bytes, int maxChars);

} // namespace vell::lobby
