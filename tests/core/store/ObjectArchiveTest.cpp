// Stored objects read back from their archive: only what our own archive could have written.
#include "core/store/ObjectArchive.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A binary property list holding one ASCII-typed string of these bytes.
vq::Blob asciiStringArchive(const std::string& bytes)
{
    std::string archive = "bplist00";
    // The high half of the marker byte is the string type and the low half the length, so seven
    // bytes give 0x57. This holds for fewer than 15 bytes; longer strings need a separate length
    // field.
    archive += static_cast<char>(0x50 | bytes.size());
    archive += bytes;
    const auto offsetTable = archive.size();
    // The table has one entry: the string starts at offset 8, right after the header.
    archive += '\x08';
    // The 32-byte trailer starts here: six filler bytes, then one-byte offsets and one-byte
    // references. Big-endian 64-bit numbers follow: one object, top object 0, and the table's
    // offset, which is 16 for a seven-byte string.
    archive += std::string(6, '\0') + '\x01' + '\x01';
    archive += std::string(7, '\0') + '\x01';
    archive += std::string(8, '\0');
    archive += std::string(7, '\0') + static_cast<char>(offsetTable);
    return vq::Blob(archive.begin(), archive.end());
}

}

TEST(ObjectArchive, TextOurArchiveCouldNotHaveWrittenIsNoArchiveOfOurs)
{
    const struct {
        std::string bytes;
        std::optional<vq::Json> read;
    } cases[] = {
        {"2024-01", vq::Json("2024-01")},
        {"202\xC6-02", std::nullopt},
        {"\xFF", std::nullopt},
        {std::string("20\0" "24", 5), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vq::ObjectArchive::unarchive(asciiStringArchive(c.bytes)), c.read) << c.bytes;
}

TEST(ObjectArchive, WhatItReadsItWritesBackTheSame)
{
    const vq::Json value = {{"name", "王小明"}, {"months", {"2024-01", nullptr}}, {"count", 3}};
    const auto archive = vq::ObjectArchive::archive(value);
    ASSERT_TRUE(archive);
    EXPECT_EQ(vq::ObjectArchive::unarchive(*archive), value);
}
