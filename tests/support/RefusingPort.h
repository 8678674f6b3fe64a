// A TCP port on a loopback address that refuses every connection for as
// long as the object lives: a socket bound to a port the system chose, and
// never listening. No other program can take the port meanwhile, so a test
// that expects "connection refused" there cannot meet someone else's
// server (a port that was free a moment ago can be taken by anyone).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace vell::test {

class RefusingPort {
  public:
    explicit RefusingPort(const std::string& address = "127.0.0.1") {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = 0;
        socklen_t length = sizeof a;
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0 || inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1 ||
            bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // The port, or 0 when no socket could be bound.
    int Port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace vell::test
