// The --database URLs of SQLite and PostgreSQL.
#include "lobby/DatabaseUrl.h"

#include <gtest/gtest.h>

namespace vell::lobby {
namespace {

TEST(DatabaseUrl, ReadsTheSqliteAndPostgresForms) {
    DatabaseSettings s;
    QString error;
    ASSERT_TRUE(ParseDatabaseUrl("sqlite:/var/lib/vell-lobby/lobby.sqlite", &s, &error));
    EXPECT_EQ(s.driver, "QSQLITE");
    EXPECT_EQ(s.databaseName, "/var/lib/vell-lobby/lobby.sqlite");

    ASSERT_TRUE(ParseDatabaseUrl("postgresql://lobby:s3cret@db.example:5433/vell?sslmode=require",
                                 &s, &error));
    EXPECT_EQ(s.driver, "QPSQL");
    EXPECT_EQ(s.host, "db.example");
    EXPECT_EQ(s.port, 5433);
    EXPECT_EQ(s.user, "lobby");
    EXPECT_EQ(s.password, "s3cret");
    EXPECT_EQ(s.databaseName, "vell");
    EXPECT_EQ(s.options, "sslmode=require");
    EXPECT_FALSE(s.shown.contains("s3cret"));

    ASSERT_TRUE(
        ParseDatabaseUrl("postgresql:///vell?host=/run/postgresql&password=pw", &s, &error));
    EXPECT_EQ(s.host, "/run/postgresql");
    EXPECT_EQ(s.databaseName, "vell");
    EXPECT_FALSE(s.shown.contains("pw"));
    ASSERT_TRUE(ParseDatabaseUrl("postgresql://lobby@/vell?host=/tmp/x", &s, &error));
    EXPECT_EQ(s.user, "lobby");
    EXPECT_EQ(s.host, "/tmp/x");

    for (const char* bad :
         {"mysql://x/y", "sqlite:", "postgresql://host/", "postgresql:///db?bogus=1",
          "postgresql:///db?sslmode=a%20b", "postgresql:///db?port=99999"})
        EXPECT_FALSE(ParseDatabaseUrl(bad, &s, &error)) << bad;
}

} // namespace
} // namespace vell::lobby
