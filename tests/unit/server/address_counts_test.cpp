// The per-address bound on sockets: peers out there are counted, this machine is not.

#include "server/transport/address_counts.h"

#include <gtest/gtest.h>

namespace vd::server {
namespace {

TEST(AddressCounts, APeerOutThereHoldsAtMostItsShareAndLoopbackIsNotCounted) {
    AddressCounts counts(2);
    EXPECT_TRUE(counts.Take("203.0.113.5"));
    EXPECT_TRUE(counts.Take("203.0.113.5"));
    EXPECT_FALSE(counts.Allows("203.0.113.5"));
    EXPECT_FALSE(counts.Take("203.0.113.5"));
    EXPECT_TRUE(counts.Take("203.0.113.6")) << "another address has its own share";
    for (const char* local : {"127.0.0.1", "::1", "::ffff:127.0.0.1"})
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(counts.Take(local)) << local;
    EXPECT_EQ(counts.addresses(), 2u);

    counts.Give("203.0.113.5");
    EXPECT_TRUE(counts.Take("203.0.113.5")) << "a socket that ends frees its place";
    counts.Give("203.0.113.5");
    counts.Give("203.0.113.5");
    counts.Give("203.0.113.6");
    counts.Give("203.0.113.6");  // once more than taken: no harm
    EXPECT_EQ(counts.addresses(), 0u);
}

}  // namespace
}  // namespace vd::server
