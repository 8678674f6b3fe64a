// The ban list and its file: adding and removing, canonical addresses, and a
// hand-edited file with comments and junk.
#include "server/BanList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace vell {
namespace {

// Gives each test its own folder, named by process id and test so that parallel runs do not
// collide, and removes it afterwards. The tests fill the ban file there through a BanList or by
// hand, then load it into a fresh list to see what the file really holds.
class BanListTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("vell-bans-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "ServerBans.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(BanListTest, AddRemoveKeepTheFileAndAddressesAreCanonical) {
    BanList bans;
    ASSERT_TRUE(bans.Load(path_)); // no file yet
    EXPECT_TRUE(bans.Addresses().empty());
    std::string error;
    EXPECT_TRUE(bans.Add("192.0.2.7", &error)) << error;
    EXPECT_TRUE(bans.Add("2001:DB8::1", &error)) << error;
    EXPECT_FALSE(bans.Add("not an address", &error));
    EXPECT_TRUE(bans.Contains("::ffff:192.0.2.7")) << "IPv4 mapped into IPv6 is the same address";
    EXPECT_TRUE(bans.Contains("2001:db8:0::1"));
    EXPECT_FALSE(bans.Contains("192.0.2.8"));

    // No save call comes before this load, so Add must have written the file itself; the third
    // list checks the same for Remove.
    BanList again;
    ASSERT_TRUE(again.Load(path_));
    EXPECT_EQ(again.Addresses(), bans.Addresses());
    EXPECT_TRUE(again.Remove("192.0.2.7", &error)) << error;
    EXPECT_FALSE(again.Remove("192.0.2.7", &error)) << "not banned any more";
    BanList third;
    ASSERT_TRUE(third.Load(path_));
    EXPECT_FALSE(third.Contains("192.0.2.7"));
    EXPECT_TRUE(third.Contains("2001:db8::1"));
}

TEST_F(BanListTest, HandEditedFileWithCommentsAndJunk) {
    {
        std::ofstream f(path_);
        // Only "nonsense" counts as skipped: the comment line and the blank line do not, and the
        // indent, trailing comment and carriage return around the first address are dropped. The
        // last address has no line feed and must still be read.
        f << "# banned\n  198.51.100.1   # spammer\r\n\nnonsense\n203.0.113.9";
    }
    BanList bans;
    int skipped = 0;
    ASSERT_TRUE(bans.Load(path_, &skipped));
    EXPECT_EQ(skipped, 1);
    EXPECT_TRUE(bans.Contains("198.51.100.1"));
    EXPECT_TRUE(bans.Contains("203.0.113.9"));
    EXPECT_EQ(bans.Addresses().size(), 2u);
    // A list that cannot be written stays as it was.
    BanList unwritable;
    // A missing folder loads like a missing file, without error; the failure shows first in Add,
    // which must not keep the address in memory either.
    ASSERT_TRUE(unwritable.Load((dir_ / "missing-folder" / "bans.txt").string()));
    std::string error;
    EXPECT_FALSE(unwritable.Add("192.0.2.1", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(unwritable.Contains("192.0.2.1"));
}

} // namespace
} // namespace vell
