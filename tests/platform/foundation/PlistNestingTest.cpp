#include "platform/foundation/PlistNesting.h"
#include "platform/foundation/Value.h"
#include "tests/support/NestedPlists.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using platform::Value;
using platform::plistNestingWithin;

namespace {

Value nestedValue(int depth)
{
    Value value(Value::Array{});
    for (int i = 1; i < depth; ++i)
        value = i % 2 ? Value(Value::Dictionary{{"k", value}}) : Value(Value::Array{value, Value(i)});
    return value;
}

}

TEST(PlistNesting, CountsXmlContainersUpToTheLimit)
{
    EXPECT_TRUE(plistNestingWithin(vqtest::nestedXmlPlist(10), 10));
    EXPECT_FALSE(plistNestingWithin(vqtest::nestedXmlPlist(11), 10));
    EXPECT_TRUE(plistNestingWithin(vqtest::nestedXmlPlist(3, "<array/><dict/><string>&lt;array&gt;</string>"), 3))
        << "empty elements and escaped text open nothing";
    EXPECT_TRUE(plistNestingWithin(vqtest::nestedXmlPlist(2, "<!-- <array><array><array> --><![CDATA[<dict><dict>]]>"), 2))
        << "comments and character data open nothing";
}

TEST(PlistNesting, CountsBinaryContainersUpToTheLimit)
{
    EXPECT_TRUE(plistNestingWithin(vqtest::nestedBinaryPlist(10), 10));
    EXPECT_FALSE(plistNestingWithin(vqtest::nestedBinaryPlist(11), 10));
    for (int depth : {1, 2, 5, 40}) {
        const auto bytes = nestedValue(depth).toBinary();
        EXPECT_TRUE(plistNestingWithin(bytes, depth)) << depth;
        EXPECT_FALSE(plistNestingWithin(bytes, depth - 1)) << depth;
    }
}

TEST(PlistNesting, RefusesBinaryListsThatDoNotHoldTogether)
{
    EXPECT_FALSE(plistNestingWithin(vqtest::nestedBinaryPlist(3, true), 100)) << "an array that holds itself";
    const auto whole = nestedValue(4).toBinary();
    EXPECT_FALSE(plistNestingWithin(whole.substr(0, whole.size() - 5), 100)) << "a cut-off trailer";
    std::string badRoot = whole;
    badRoot[badRoot.size() - 9] = 0x7F;
    EXPECT_FALSE(plistNestingWithin(badRoot, 100)) << "a root beyond the objects";
}

// Deep enough to overflow the stack inside libplist, were it handed over.
TEST(PlistNesting, ADeeplyNestedListDecodesAsNothingWithoutReachingTheParser)
{
    EXPECT_FALSE(Value::fromPropertyList(vqtest::nestedXmlPlist(200000)));
    EXPECT_FALSE(Value::fromPropertyList(vqtest::nestedBinaryPlist(200000)));
    const Value shallow(Value::Dictionary{{"a", Value(Value::Array{Value(1), Value("t")})}});
    EXPECT_EQ(Value::fromPropertyList(shallow.toBinary()), shallow);
    EXPECT_EQ(Value::fromPropertyList(shallow.toXml()), shallow);
}
