#include "platform/foundation/Pinyin.h"

#include <gtest/gtest.h>

TEST(Pinyin, ChineseNamesBecomeLatinAndOtherTextPassesThrough)
{
    EXPECT_EQ(platform::pinyinOf("张三"), "zhang san");
    EXPECT_LT(platform::pinyinOf("陈一"), platform::pinyinOf("王五"));
    EXPECT_EQ(platform::pinyinOf("Tom 2"), "Tom 2");
    EXPECT_EQ(platform::pinyinOf(""), "");
}
