#include "platform/foundation/RecentlyUsed.h"

#include <gtest/gtest.h>

#include <string>

using platform::RecentlyUsed;

namespace {

TEST(RecentlyUsed, TheLeastRecentlyUsedGoFirst)
{
    RecentlyUsed<std::string, int> recent(2);
    recent.insert("a", 1);
    recent.insert("b", 2);
    ASSERT_NE(recent.find("a"), nullptr); // "b" is now the oldest
    recent.insert("c", 3);
    EXPECT_EQ(recent.find("b"), nullptr);
    ASSERT_NE(recent.find("a"), nullptr);
    EXPECT_EQ(*recent.find("a"), 1);
    EXPECT_EQ(*recent.find("c"), 3);
    recent.insert("c", 4);
    EXPECT_EQ(*recent.find("c"), 4);
    EXPECT_EQ(recent.size(), 2u);
}

TEST(RecentlyUsed, KeysLongerThanTheirStringsHoldStayFoundThroughReplacingAndDropping)
{
    RecentlyUsed<std::string, int> recent(3);
    auto key = [](int i) { return std::string(40, static_cast<char>('a' + i)); };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5; ++i)
            recent.insert(key(i), 10 * round + i);
        recent.insert(key(3), 100 + round); // replaced: now the newest
        recent.insert(key(5), 200 + round); // drops key(2)
    }
    EXPECT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent.find(key(2)), nullptr);
    ASSERT_NE(recent.find(key(3)), nullptr);
    EXPECT_EQ(*recent.find(key(3)), 102);
    ASSERT_NE(recent.find(key(4)), nullptr);
    EXPECT_EQ(*recent.find(key(4)), 24);
    ASSERT_NE(recent.find(key(5)), nullptr);
    EXPECT_EQ(*recent.find(key(5)), 202);
}

TEST(RecentlyUsed, TheBudgetLimitsTheCostButKeepsTheNewest)
{
    RecentlyUsed<std::string, std::string> recent(10, 6, [](const std::string&, const std::string& value) { return value.size(); });
    recent.insert("a", "xxx");
    recent.insert("b", "yyy");
    EXPECT_EQ(recent.size(), 2u);
    recent.insert("a", "x"); // replacing frees the old cost
    recent.insert("c", "zz");
    EXPECT_EQ(recent.size(), 3u);
    recent.insert("d", "wwwwwwwwww"); // over the budget alone
    EXPECT_EQ(recent.size(), 1u);
    EXPECT_NE(recent.find("d"), nullptr);
    recent.clear();
    EXPECT_EQ(recent.size(), 0u);
    recent.insert("e", "eeeeee");
    EXPECT_EQ(recent.size(), 1u);
}

}
