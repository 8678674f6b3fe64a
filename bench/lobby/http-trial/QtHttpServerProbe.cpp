// The smallest lobby-like server on Qt HttpServer 6.4, for the trial of HTTP
// libraries (trial.sh): answers GET /cgi-bin/VellLobby.cgi with "OK" and the
// peer address. Not part of the build.
#include <QCoreApplication>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QHttpServer server;
    server.route("/cgi-bin/VellLobby.cgi", [](const QHttpServerRequest& r) {
        return QString("OK %1\n").arg(r.remoteAddress().toString());
    });
    int port = server.listen(QHostAddress("127.0.0.1"), atoi(argv[1]));
    fprintf(stderr, "listening %d\n", port);
    return app.exec();
}
