#include "platform/foundation/PlistNesting.h"
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using platform::Value;
using platform::plistNestingWithin;

namespace {

std::string nestedXml(std::size_t depth, const std::string& inner = "")
{
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\">";
    for (std::size_t i = 0; i < depth; ++i)
        xml += i % 2 ? "<dict><key>k</key>" : "<array>";
    xml += inner;
    for (std::size_t i = depth; i > 0; --i)
        xml += (i - 1) % 2 ? "</dict>" : "</array>";
    return xml + "</plist>";
}

void appendBigEndian(std::string& bytes, std::uint64_t value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A binary list of `depth` one-element arrays, each holding the next; the last one is empty.
// With `loop`, the last one holds the first instead.
std::string nestedBinary(std::uint64_t depth, bool loop = false)
{
    std::string bytes = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t i = 0; i < depth; ++i) {
        offsets.push_back(bytes.size());
        const bool last = i + 1 == depth;
        if (last && !loop) {
            bytes.push_back(static_cast<char>(0xA0));
            continue;
        }
        bytes.push_back(static_cast<char>(0xA1));
        appendBigEndian(bytes, last ? 0 : i + 1, 4);
    }
    const std::uint64_t table = bytes.size();
    for (auto offset : offsets)
        appendBigEndian(bytes, offset, 4);
    bytes.append(6, '\0');
    bytes.push_back(4);
    bytes.push_back(4);
    appendBigEndian(bytes, depth, 8);
    appendBigEndian(bytes, 0, 8);
    appendBigEndian(bytes, table, 8);
    return bytes;
}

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
    EXPECT_TRUE(plistNestingWithin(nestedXml(10), 10));
    EXPECT_FALSE(plistNestingWithin(nestedXml(11), 10));
    EXPECT_TRUE(plistNestingWithin(nestedXml(3, "<array/><dict/><string>&lt;array&gt;</string>"), 3))
        << "empty elements and escaped text open nothing";
    EXPECT_TRUE(plistNestingWithin(nestedXml(2, "<!-- <array><array><array> --><![CDATA[<dict><dict>]]>"), 2))
        << "comments and character data open nothing";
}

TEST(PlistNesting, CountsBinaryContainersUpToTheLimit)
{
    EXPECT_TRUE(plistNestingWithin(nestedBinary(10), 10));
    EXPECT_FALSE(plistNestingWithin(nestedBinary(11), 10));
    for (int depth : {1, 2, 5, 40}) {
        const auto bytes = nestedValue(depth).toBinary();
        EXPECT_TRUE(plistNestingWithin(bytes, depth)) << depth;
        EXPECT_FALSE(plistNestingWithin(bytes, depth - 1)) << depth;
    }
}

TEST(PlistNesting, RefusesBinaryListsThatDoNotHoldTogether)
{
    EXPECT_FALSE(plistNestingWithin(nestedBinary(3, true), 100)) << "an array that holds itself";
    const auto whole = nestedValue(4).toBinary();
    EXPECT_FALSE(plistNestingWithin(whole.substr(0, whole.size() - 5), 100)) << "a cut-off trailer";
    std::string badRoot = whole;
    badRoot[badRoot.size() - 9] = 0x7F;
    EXPECT_FALSE(plistNestingWithin(badRoot, 100)) << "a root beyond the objects";
}

// Deep enough to overflow the stack inside libplist, were it handed over.
TEST(PlistNesting, ADeeplyNestedListDecodesAsNothingWithoutReachingTheParser)
{
    EXPECT_FALSE(Value::fromPropertyList(nestedXml(200000)));
    EXPECT_FALSE(Value::fromPropertyList(nestedBinary(200000)));
    const Value shallow(Value::Dictionary{{"a", Value(Value::Array{Value(1), Value("t")})}});
    EXPECT_EQ(Value::fromPropertyList(shallow.toBinary()), shallow);
    EXPECT_EQ(Value::fromPropertyList(shallow.toXml()), shallow);
}
