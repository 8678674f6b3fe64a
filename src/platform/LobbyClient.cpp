// The lobby client; see LobbyClient.h.
#include "platform/LobbyClient.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace vell {

namespace {

// Checks and reads the lobby address, then sends requests to it in two ways. Synchronous waits in
// a local event loop, classifies the answer and leaves its body in reply_, from which LobbyList
// builds games_; Asynchronous sends a report, discards its answer and signals its end. Both build
// their request with RequestFor and share the timeout. The wait lets other handlers run, and one
// of them may delete the client, so members are touched afterwards only while a QPointer to it
// still holds.
constexpr const char* HTTP_PREFIX = "http://";
constexpr const char* HTTPS_PREFIX = "https://";
constexpr char CONTROL_LIMIT = 0x20; // characters up to this (and DEL) are spaces or controls
constexpr char DELETE_CHAR = 0x7f;
// HTTP status classes: 2xx is an answer.
constexpr int HTTP_OK_FIRST = 200, HTTP_OK_LAST = 299;
// The most of an asynchronous report's answer held at once (it is read
// and thrown away as it arrives).
constexpr qint64 REPORT_READ_BUFFER = 4096;

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The system's proxy settings, except for a lobby on this computer.
class LobbyProxyFactory : public QNetworkProxyFactory {
  public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        if (IsLoopbackHost(query.peerHostName())) return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

} // namespace

bool IsLobbyAddress(const std::string& address) {
    if (address.empty() || address.size() > static_cast<size_t>(LOBBY_ADDRESS_MAX_CHARS))
        return false;
    if (!StartsWith(address, HTTP_PREFIX) && !StartsWith(address, HTTPS_PREFIX)) return false;
    // '?' and '#' are refused because RequestFor appends its own query; c >= 0 keeps bytes above
    // 0x7f, negative where char is signed, from passing as controls.
    for (char c : address)
        if ((c >= 0 && c <= CONTROL_LIMIT) || c == DELETE_CHAR || c == '"' || c == '<' ||
            c == '>' || c == '\\' || c == '?' || c == '#')
            return false;
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

std::string LobbyAddressSetting(const std::string& programFolder, std::string* problem) {
    QFile file(QString::fromStdString(programFolder + LOBBY_SETTING_FILE));
    // A file that can't be opened gives the default without touching problem; only a file that was
    // read and rejected sets it.
    if (!file.open(QIODevice::ReadOnly)) return LOBBY_DEFAULT_ADDRESS;
    const QByteArray bytes = file.read(LOBBY_SETTING_READ_LIMIT);
    const qsizetype end = bytes.indexOf('\n');
    // Without a newline the whole of what was read is the line; trimming also drops the carriage
    // return of a CRLF file.
    const std::string line = bytes.left(end < 0 ? bytes.size() : end).trimmed().toStdString();
    if (IsLobbyAddress(line)) return line;
    if (problem)
        *problem = std::string(LOBBY_SETTING_FILE) +
                   ": the first line is not an http or https lobby address; using " +
                   LOBBY_DEFAULT_ADDRESS;
    return LOBBY_DEFAULT_ADDRESS;
}

LobbyClient::LobbyClient(QObject* parent)
    : QObject(parent), manager_(new QNetworkAccessManager(this)) {
    manager_->setProxyFactory(new LobbyProxyFactory);
    // The lobby's answers change from one request to the next.
    manager_->setCache(nullptr);
}

LobbyClient::~LobbyClient() = default;

bool LobbyClient::SetLobbyAddress(const std::string& address) {
    if (!IsLobbyAddress(address)) return false;
    address_ = address;
    return true;
}

QNetworkRequest LobbyClient::RequestFor(const std::string& query) const {
    QNetworkRequest request(
        QUrl::fromEncoded(QByteArray::fromStdString(address_ + "?" + query), QUrl::StrictMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(LOBBY_USER_AGENT));
    // Always from the lobby itself: no cache here or on the way.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    return request;
}

void LobbyClient::Report(bool showErrors, LobbyFailure failure, const std::string& text) {
    if (showErrors && reporter_) reporter_->LobbyFailed(failure, text);
}

bool LobbyClient::Synchronous(const std::string& query, bool showErrors) {
    reply_.clear();
    const QPointer<LobbyClient> self(this);
    QNetworkReply* reply = manager_->get(RequestFor(query));
    // The reply is watched on its own, since a handler run during the wait could delete it, or the
    // client whose manager owns it.
    const QPointer<QNetworkReply> alive(reply);
    reply->setReadBufferSize(LOBBY_REPLY_BYTES);

    QByteArray body;
    bool full = false, timedOut = false;
    auto take = [&] {
        if (full || !alive || !alive->isOpen()) return;
        // Asks only for the room left, so body never grows past LOBBY_REPLY_BODY_MAX however much
        // the lobby sends.
        body += alive->read(LOBBY_REPLY_BODY_MAX - body.size());
        if (body.size() >= LOBBY_REPLY_BODY_MAX) {
            // The buffer is full: the rest is never read.
            full = true;
            alive->abort();
        }
    };

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(reply, &QNetworkReply::readyRead, &loop, take);
    // abort also emits finished, so a full buffer ends the wait through this connection.
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Without this a reply deleted during the wait would leave the loop running until the
    // deadline.
    connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        if (alive) alive->abort();
        loop.quit();
    });
    deadline.start(timeoutMs_);
    // A reply already finished would not emit finished again, and the loop would run until the
    // deadline.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();
    // Whatever ran during the wait may have ended this client.
    if (!self || !alive) return false;
    take();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();

    // full overrides both failures below: cutting off an overlong answer aborts the reply and so
    // sets an error, yet what was kept is still judged.
    if (timedOut && !full) {
        Report(showErrors, LobbyFailure::Unreachable,
               "no answer from the lobby within " + std::to_string(timeoutMs_) + " ms");
        return false;
    }
    // Qt also reports an error for statuses such as 404, so only a missing status means that no
    // HTTP answer came; with a status the body is read first and may hold the lobby's own message.
    if (!full && error != QNetworkReply::NoError && !status.isValid()) {
        Report(showErrors, LobbyFailure::Unreachable, errorText.toStdString());
        return false;
    }
    LobbyReply read = ReadLobbyReply(std::string_view(body.constData(), body.size()));
    reply_ = read.body;
    switch (read.kind) {
    case LobbyReplyKind::SoftwareError:
        Report(showErrors, LobbyFailure::SoftwareError, LOBBY_SOFTWARE_ERROR_TEXT);
        return false;
    case LobbyReplyKind::Message:
        Report(showErrors, LobbyFailure::Message, read.message);
        return false;
    case LobbyReplyKind::Ok:
        break;
    }
    const int code = status.toInt();
    // A 404 page whose text parses as Ok gets this far and fails here; 200 and 204 pass.
    if (code < HTTP_OK_FIRST || code > HTTP_OK_LAST) {
        // An error page is no answer of the lobby's, whatever it holds.
        reply_.clear();
        Report(showErrors, LobbyFailure::Unreachable,
               "the lobby answered HTTP " + std::to_string(code) + ": " + errorText.toStdString());
        return false;
    }
    return true;
}

void LobbyClient::Asynchronous(const std::string& query) {
    if (inFlight_) return; // one report at a time; this one is dropped
    inFlight_ = true;
    QNetworkReply* reply = manager_->get(RequestFor(query));
    reply->setReadBufferSize(REPORT_READ_BUFFER);
    // The reply owns the timer, so it dies with the reply and can't fire on a deleted one.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // Giving up goes through abort, which emits finished, so the handler below ends the report in
    // both cases.
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::readyRead, reply,
            [reply] { reply->skip(reply->bytesAvailable()); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // Cleared before the signal, so a slot of reportFinished can start the next report at
        // once; were it never cleared, later ones would all be dropped.
        inFlight_ = false;
        reply->deleteLater();
        emit reportFinished();
    });
    deadline->start(timeoutMs_);
}

int LobbyClient::LobbyAdd(const std::string& name, int version, bool permanent, int port) {
    return Synchronous(LobbyAddQuery(name, version, permanent, port), true) ? 1 : 0;
}

int LobbyClient::LobbyRemove() {
    return Synchronous(LobbyRemoveQuery(), true) ? 1 : 0;
}

int LobbyClient::LobbyList(bool showErrors) {
    const QPointer<LobbyClient> self(this);
    const bool ok = Synchronous(LobbyListQuery(), showErrors);
    // The client may have been deleted during the wait, so games_ is reached only after this
    // check.
    if (!self) return 0;
    games_ = ok ? ParseLobbyList(reply_) : std::vector<LobbyGame>{};
    return static_cast<int>(games_.size());
}

void LobbyClient::LobbyPlayers(const std::string& names, int players, int day) {
    Asynchronous(LobbyPlayersQuery(names, players, day));
}

void LobbyClient::LobbyDay(int day) {
    Asynchronous(LobbyDayQuery(day));
}

} // namespace vell
