// The JSON reader and mapper: any bytes as a reply, read into a model holding every member kind
// the mapper knows, then written back out. Whatever the one-pass reader takes must be the very
// value the library's own parser reads from the same bytes.
#include "platform/json/Json.h"
#include "platform/json/JsonMapper.h"
#include "platform/json/QuickParse.h"
#include "tests/support/SameJsonTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Leaf {
    std::optional<std::string> text;
    std::optional<double> real;
    VQ_JSON_FIELDS(Leaf, text, real)
};

struct EveryKind {
    std::string text;
    std::optional<std::string> maybeText;
    int small = 0;
    std::int64_t large = 0;
    std::uint32_t count = 0;
    std::uint8_t byte = 0;
    bool flag = false;
    std::optional<bool> maybeFlag;
    double real = 0;
    float single = 0;
    Leaf leaf;
    std::optional<Leaf> maybeLeaf;
    std::vector<Leaf> leaves;
    std::vector<std::string> texts;
    std::vector<std::int64_t> numbers;
    platform::Json raw;
    VQ_JSON_FIELDS(EveryKind, (text, "a"), (maybeText, "b"), (small, "c"), (large, "d"), (count, "e"),
        (byte, "f"), (flag, "g"), (maybeFlag, "h"), (real, "i"), (single, "j"), (leaf, "k"), (maybeLeaf, "l"),
        (leaves, "m"), (texts, "n"), (numbers, "o"), (raw, "p"))
};

void checkQuickReader(std::string_view text)
{
    const auto quick = platform::json::quickParse(text);
    if (!quick)
        return;
    const auto reference = platform::ParsedJson::parse(text.begin(), text.end(), nullptr, false);
    if (reference.is_discarded() || !vqtest::sameJsonTree(*quick, reference))
        std::abort();
}

template <class Model>
void mapAndWrite(const platform::Json& value)
{
    const auto one = platform::json::mapObject<Model>(value);
    platform::json::dump(platform::json::keyValues(one));
    for (const auto& element : platform::json::mapList<Model>(value))
        platform::json::keyValues(element);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkQuickReader(text);
    std::string error;
    const auto parsed = platform::json::parse(text, &error);
    if (!parsed)
        return 0;
    platform::json::dump(*parsed);
    platform::json::dump(*parsed, platform::json::Style::Pretty);
    mapAndWrite<EveryKind>(*parsed);
    if (parsed->is_object())
        for (const auto& [key, member] : parsed->items())
            mapAndWrite<EveryKind>(member);
    return 0;
}
