// Request parameters read as numbers: digits only, never past the bound the caller gives.
#include "server/ParameterText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

struct NumberCase {
    std::string text;
    std::int64_t most;
    // Empty when the text is refused; a number above most is not refused but read as most.
    std::optional<std::int64_t> read;
};

}

TEST(ParameterText, WholeNumbersStayWithinTheirBound)
{
    // The bound can be passed at the first digit ("7" within 5) or a later one ("19" within 5),
    // and the run of nines is too big for int64_t, yet still gives the bound.
    const NumberCase cases[] = {
        {"42", INT64_MAX, 42},
        {"0007", INT64_MAX, 7},
        {"99999999999999999999999", INT64_MAX, INT64_MAX},
        {"100", 50, 50},
        {"7", 5, 5},
        {"9", 1, 1},
        {"19", 5, 5},
        {"5", 5, 5},
        {"", 5, std::nullopt},
        {"-1", 5, std::nullopt},
        {"1e3", 5000, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vq::server::wholeNumber(c.text, c.most), c.read) << c.text << " within " << c.most;
}

TEST(ParameterText, APageSizeIsNeverMoreThanItsBound)
{
    EXPECT_EQ(vq::server::pageSize(std::string("8"), 3, 4), 4u);
    // Zero is replaced by the default, 3.
    EXPECT_EQ(vq::server::pageSize(std::string("0"), 3, 4), 3u);
    // The default is capped too: 30 becomes 4.
    EXPECT_EQ(vq::server::pageSize(std::nullopt, 30, 4), 4u);
    EXPECT_EQ(vq::server::pageSize(std::string("2"), 3, 4), 2u);
}
