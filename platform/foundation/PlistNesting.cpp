#include "platform/foundation/PlistNesting.h"

#include "platform/foundation/BinaryPlistLayout.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

namespace {

using bplist::bigEndian;
using bplist::kTrailerSize;
constexpr std::string_view kBinaryMagic = bplist::kMagic;

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

// Counts open <array> and <dict> elements; comments, CDATA, declarations and processing
// instructions are skipped so that the markup inside them counts for nothing.
bool xmlNestingWithin(std::string_view xml, std::size_t limit)
{
    std::size_t depth = 0;
    std::size_t at = xml.find('<');
    while (at != std::string_view::npos) {
        std::string_view closer = ">";
        if (startsWith(xml, at, "<!--"))
            closer = "-->";
        else if (startsWith(xml, at, "<![CDATA["))
            closer = "]]>";
        else if (startsWith(xml, at, "<?"))
            closer = "?>";
        const std::size_t end = xml.find(closer, at + 1);
        if (end == std::string_view::npos)
            return true;
        if (closer == ">" && xml[at + 1] != '!') {
            const bool closing = xml[at + 1] == '/';
            const bool empty = xml[end - 1] == '/';
            std::size_t nameStart = at + (closing ? 2 : 1);
            std::size_t nameEnd = nameStart;
            while (nameEnd < end && xml[nameEnd] != '/' && xml[nameEnd] != ' ' && xml[nameEnd] != '\t'
                && xml[nameEnd] != '\r' && xml[nameEnd] != '\n')
                ++nameEnd;
            const std::string_view name = xml.substr(nameStart, nameEnd - nameStart);
            if (name == "array" || name == "dict") {
                if (closing && depth > 0)
                    --depth;
                else if (!closing && !empty && ++depth > limit)
                    return false;
            }
        }
        at = xml.find('<', end + closer.size());
    }
    return true;
}

struct BinaryList {
    std::string_view bytes;
    std::uint64_t offsetSize = 0;
    std::uint64_t refSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t root = 0;
    std::uint64_t offsetTable = 0;

    std::optional<std::uint64_t> offsetOf(std::uint64_t object) const
    {
        return bigEndian(bytes, offsetTable + object * offsetSize, offsetSize);
    }

    // The objects a container refers to (keys and values alike); none for a scalar. Nullopt when
    // the container's bytes do not hold together.
    std::optional<std::vector<std::uint64_t>> children(std::uint64_t object) const
    {
        const auto offset = offsetOf(object);
        if (!offset || *offset >= bytes.size())
            return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[*offset]);
        const unsigned kind = marker >> 4;
        // Arrays, ordered sets and sets list their members; dictionaries their keys, then values.
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD)
            return std::vector<std::uint64_t>{};
        const auto extent = bplist::extentAt(bytes, *offset);
        if (!extent)
            return std::nullopt;
        const std::uint64_t count = extent->count;
        const std::uint64_t at = extent->start;
        const std::uint64_t refs = kind == 0xD ? 2 : 1;
        if (count > bytes.size() / refSize / refs)
            return std::nullopt;
        std::vector<std::uint64_t> found;
        found.reserve(count * refs);
        for (std::uint64_t i = 0; i < count * refs; ++i) {
            const auto child = bigEndian(bytes, at + i * refSize, refSize);
            if (!child || *child >= objectCount)
                return std::nullopt;
            found.push_back(*child);
        }
        return found;
    }
};

std::optional<BinaryList> binaryList(std::string_view bytes)
{
    if (bytes.size() < kBinaryMagic.size() + kTrailerSize)
        return std::nullopt;
    const std::uint64_t trailer = bytes.size() - kTrailerSize;
    BinaryList list{bytes};
    list.offsetSize = static_cast<unsigned char>(bytes[trailer + 6]);
    list.refSize = static_cast<unsigned char>(bytes[trailer + 7]);
    const auto count = bigEndian(bytes, trailer + 8, 8);
    const auto root = bigEndian(bytes, trailer + 16, 8);
    const auto table = bigEndian(bytes, trailer + 24, 8);
    if (list.offsetSize == 0 || list.offsetSize > 8 || list.refSize == 0 || list.refSize > 8 || !count || !root
        || !table || *count == 0 || *root >= *count || *table > trailer || *count > (trailer - *table) / list.offsetSize)
        return std::nullopt;
    list.objectCount = *count;
    list.root = *root;
    list.offsetTable = *table;
    return list;
}

// The longest chain of containers from the root, walked with an explicit stack; each object's
// height is worked out once, so shared objects cost nothing more.
bool binaryNestingWithin(std::string_view bytes, std::size_t limit)
{
    const auto list = binaryList(bytes);
    if (!list)
        return false;
    enum class State : std::uint8_t { Unseen, Open, Done };
    std::vector<State> state(list->objectCount, State::Unseen);
    std::vector<std::uint64_t> height(list->objectCount, 0);
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
        bool container = false;
    };
    std::vector<Frame> stack;
    auto enter = [&](std::uint64_t object) {
        auto children = list->children(object);
        if (!children)
            return false;
        const auto offset = list->offsetOf(object);
        const unsigned kind = static_cast<unsigned char>(bytes[*offset]) >> 4;
        const bool container = kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD;
        state[object] = State::Open;
        stack.push_back(Frame{object, std::move(*children), 0, container});
        // Every frame below the top is a container.
        return stack.size() <= limit + 1;
    };
    if (!enter(list->root))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            const std::uint64_t child = frame.children[frame.next++];
            if (state[child] == State::Open)
                return false;
            if (state[child] == State::Unseen && !enter(child))
                return false;
            continue;
        }
        std::uint64_t tallest = 0;
        for (std::uint64_t child : frame.children)
            tallest = std::max(tallest, height[child]);
        height[frame.object] = tallest + (frame.container ? 1 : 0);
        if (height[frame.object] > limit)
            return false;
        state[frame.object] = State::Done;
        stack.pop_back();
    }
    return true;
}

}

bool plistNestingWithin(std::string_view bytes, std::size_t limit)
{
    if (bytes.substr(0, kBinaryMagic.size()) == kBinaryMagic)
        return binaryNestingWithin(bytes, limit);
    return xmlNestingWithin(bytes, limit);
}

}
