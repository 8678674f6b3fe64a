// The admin channel's server end in this process: a request ended by the
// end of its input instead of a line feed, and the words an operator's
// request reaches the server with (invalid UTF-8 and C1 controls removed).
#include "server/AdminServer.h"
#include "server/AdminProtocol.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace vell {
namespace {

// A client on a raw socket, so that it can shut its sending side.
int ConnectTo(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

class AdminServerTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("vell-admin-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "admin.sock").string();
        std::string error;
        ASSERT_TRUE(server_.Listen(path_, &error)) << error;
    }
    void TearDown() override {
        server_.Close();
        std::filesystem::remove_all(dir_);
    }
    // Sends `request`, shuts the sending side and collects the reply until
    // the server closes the connection.
    std::string Ask(const std::string& request) {
        const int fd = ConnectTo(path_);
        if (fd < 0) return "no connection";
        EXPECT_EQ(write(fd, request.data(), request.size()), static_cast<ssize_t>(request.size()));
        shutdown(fd, SHUT_WR);
        std::string reply;
        bool ended = false;
        test::WaitUntil(
            [&] {
                char buf[256];
                for (;;) {
                    const ssize_t n = read(fd, buf, sizeof buf);
                    if (n > 0) {
                        reply.append(buf, static_cast<size_t>(n));
                        continue;
                    }
                    ended = n == 0;
                    return ended;
                }
            },
            5000);
        close(fd);
        return ended ? reply : reply + "(no end)";
    }
    std::filesystem::path dir_;
    std::string path_;
    std::vector<std::string> heard_;
    AdminServer server_{[this](const std::vector<std::string>& words) {
        heard_ = words;
        return AdminReply{};
    }};
};

TEST_F(AdminServerTest, ARequestEndedByTheEndOfInputIsAnswered) {
    EXPECT_EQ(Ask("status"), "ok\n");
    EXPECT_EQ(heard_, std::vector<std::string>{"status"});
    EXPECT_EQ(Ask("say \"hi there\"\r"), "ok\n");
    EXPECT_EQ(heard_, (std::vector<std::string>{"say", "hi there"}));
    // Nothing at all: no request, no reply.
    EXPECT_EQ(Ask(""), "");
}

TEST_F(AdminServerTest, WordsReachTheServerAsCleanText) {
    EXPECT_EQ(Ask("say a\xc2\x85"
                  "b \xff\xfe"
                  "c\n"),
              "ok\n");
    EXPECT_EQ(heard_, (std::vector<std::string>{"say", "ab", "c"}));
}

TEST(CleanAdminWord, KeepsTextAndDropsWhatIsNot) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"hello", "hello"},
        {"Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac \xf0\x9f\x8e\xb2",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac \xf0\x9f\x8e\xb2"},
        {"a\xc2\x80z\xc2\x9f", "az"}, // C1 controls
        {"a\xc2\xa0z", "a\xc2\xa0z"}, // the first character past them stays
        {"x\xff\xfey", "xy"},         // bytes that start nothing
        {"x\xc3", "x"},               // cut short at the end
        {"x\xc3y", "xy"},             // a lead byte without its follower
        {"\xc0\xaf\xe0\x80\xaf", ""}, // overlong forms
        {"\xed\xa0\x80", ""},         // a surrogate
        {"\xf4\x90\x80\x80", ""},     // past U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanAdminWord(c.in), c.out) << c.in;
}

} // namespace
} // namespace vell
