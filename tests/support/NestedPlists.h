#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Property lists nested as deep as asked, for the readers' depth limits.
namespace vqtest {

// `depth` levels of arrays and dictionaries in turn around `inner`.
inline std::string nestedXmlPlist(std::size_t depth, const std::string& inner = "")
{
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\">";
    for (std::size_t i = 0; i < depth; ++i)
        xml += i % 2 ? "<dict><key>k</key>" : "<array>";
    xml += inner;
    for (std::size_t i = depth; i > 0; --i)
        xml += (i - 1) % 2 ? "</dict>" : "</array>";
    return xml + "</plist>";
}

inline void appendBigEndian(std::string& bytes, std::uint64_t value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A binary list of `depth` one-element arrays, each holding the next; the last one is empty.
// With `loop`, the last one holds the first instead.
inline std::string nestedBinaryPlist(std::uint64_t depth, bool loop = false)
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

}
