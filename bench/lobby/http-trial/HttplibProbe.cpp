// The smallest lobby-like server on cpp-httplib 0.11, for the trial of HTTP
// libraries (trial.sh): answers GET /cgi-bin/VellLobby.cgi with "OK" and the
// peer address. Not part of the build.
#include <httplib.h>
int main(int, char** argv) {
    httplib::Server s;
    s.Get("/cgi-bin/VellLobby.cgi", [](const httplib::Request& r, httplib::Response& res) {
        res.set_content("OK " + r.remote_addr + "\n", "text/plain");
    });
    s.listen("127.0.0.1", atoi(argv[1]));
}
