/*
 * Pins down how page addresses are built, recognised and marked. Most tests are tables of plain
 * strings run through static functions and need no screen. The session test uses the fixture,
 * because its values come from the signed-in parent and its endpoint from the running server.
 * Built addresses are compared as whole strings, so a moved key, a missing value or a different
 * escape fails the test.
 */
#include "contacts/discover/CollectablePageController.h"
#include "contacts/discover/ConllectionDetailViewController.h"
#include "contacts/discover/DiscoverAddress.h"
#include "tests/contacts/discover/DiscoverFixture.h"

#include <gtest/gtest.h>

using vq::DiscoverAddress;

namespace {

// The position is the contract: the i-th key goes with the i-th entry of DiscoverAddress::Values,
// so a key added or moved there has to be added or moved here.
const std::string kDiscoverQueryKeys[] = {"parentId", "current_user_id", "parentName", "access_token", "studentId", "studentName",
    "schoolId", "classId", "className", "parentBirthday", "parentGender", "parentPhone", "parentAddress", "studentAvatar",
    "studentBirthday", "studentGender"};

// The address with `encoded[i]` as the i-th value.
std::string expectedDiscoverAddress(const std::string& endpoint, const std::vector<std::string>& encoded)
{
    std::string address = endpoint;
    for (std::size_t i = 0; i < DiscoverAddress::kValueCount; ++i)
        address += (i == 0 ? "?" : "&") + kDiscoverQueryKeys[i] + "=" + encoded[i];
    return address;
}

DiscoverAddress::Values allDiscoverValues(const std::optional<std::string>& value)
{
    DiscoverAddress::Values values;
    // Passing std::nullopt leaves every value unset.
    values.fill(value);
    return values;
}

TEST(DiscoverAddress, EachValueIsEncodedOnItsOwnAndUnsetOnesReadNull)
{
    struct Case {
        const char* name;
        std::optional<std::string> value;
        std::string encoded;
    };
    // A space becomes %20 and a real plus %2B, so the two stay apart. Empty and unset differ as
    // well: the first leaves nothing after "=", the second writes "(null)" with its brackets
    // unescaped.
    const std::vector<Case> cases{
        {"plain", "abc123", "abc123"},
        {"chinese", "李小明", "%E6%9D%8E%E5%B0%8F%E6%98%8E"},
        {"query delimiters", "a&b=c", "a%26b%3Dc"},
        {"space and plus", "a b+c", "a%20b%2Bc"},
        {"empty", "", ""},
        {"unset", std::nullopt, "(null)"},
    };
    // The same value fills all sixteen places, so each case tries its escape under every key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiscoverAddress::homeAddress("http://h:1/pages/discover", allDiscoverValues(c.value)),
                  expectedDiscoverAddress("http://h:1/pages/discover", std::vector<std::string>(16, c.encoded)));
    }
}

TEST(DiscoverAddress, TheEndpointStaysAsConfiguredAndAMissingOneReadsNull)
{
    // Only the endpoint is missing here; the query is still built in full, as
    // "(null)?parentId=x&current_user_id=x" and so on.
    EXPECT_EQ(DiscoverAddress::homeAddress(std::nullopt, allDiscoverValues("x")), expectedDiscoverAddress("(null)", std::vector<std::string>(16, "x")));
}

class DiscoverSessionAddressTest : public vqtest::DiscoverTest {};

TEST_F(DiscoverSessionAddressTest, TheValuesComeFromTheParentAndTheCurrentChildInQueryOrder)
{
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    // Parent and child get different birthdays and genders, and "p-1" differs from the signed-in
    // user id, so values taken from the wrong place show up.
    session.updateUserInfo(platform::Json{{"parent_id", "p-1"}, {"parent_display_name", "王 芳"}, {"birthday", "1990-04-18"},
        {"gender", "2"}, {"phone", "13800000000"},
        {"students", platform::Json::array({platform::Json{{"user_id", "20001"}, {"user_display_name", "李小明"},
            {"user_avatar", "avatar/20001"}, {"class_id", "30001"}, {"school_id", "40001"}, {"class_name", "小一班"},
            {"birthday", "2021-03-09"}, {"gender", "1"}}})}});
    // The user id and the token come from the fixture's sign-in, not from the JSON above. No
    // address was given, so the thirteenth value reads "(null)"; the slash in the avatar stays
    // unescaped.
    const std::vector<std::string> encoded{"p-1", kParent, "%E7%8E%8B%20%E8%8A%B3", kToken, "20001",
        "%E6%9D%8E%E5%B0%8F%E6%98%8E", "40001", "30001", "%E5%B0%8F%E4%B8%80%E7%8F%AD", "1990-04-18", "2",
        "13800000000", "(null)", "avatar/20001", "2021-03-09", "1"};
    EXPECT_EQ(DiscoverAddress::homeAddress(), expectedDiscoverAddress(server->url("/pages/discover"), encoded));
}

TEST(DiscoverAddress, OnlyThePathMarksAFollowedPage)
{
    // The same words count in the path and are ignored in the host, the query and the fragment:
    // "/list/attention=yes/1" is followed, "/list?attention=yes" is not.
    const std::vector<std::pair<std::string, bool>> cases{
        {"http://h/pages/newmyattention/list", true},
        {"http://h/pages/newmyattention", true},
        {"http://h/pages/list/attention=yes/1", true},
        {"http://h/pages/list?attention=yes", false},
        {"http://h/pages/discover?from=newmyattention", false},
        {"http://h/pages/discover#newmyattention", false},
        {"http://newmyattention.example/pages/list", false},
        {"http://h/pages/articles/3101.jhtml", false},
        {"", false},
    };
    for (const auto& [address, followed] : cases)
        EXPECT_EQ(DiscoverAddress::isAttentionAddress(address), followed) << address;
}

TEST(ArticleAddress, OnlyWholeHttpAddressesOfADigitPageAreArticles)
{
    // The match covers the whole string, which is why a second address after a line break is
    // refused. An address that already carries the favourite marker is refused too, so the marker
    // has to be off before asking.
    const std::vector<std::pair<std::string, bool>> cases{
        {"http://127.0.0.1:8080/pages/articles/3101.jhtml", true},
        {"http://cms.example/a/b/2024.jhtml", true},
        {"https://cms.example/a/2024.jhtml", false},
        {"http://cms.example/a/12a4.jhtml", false},
        {"http://cms.example/a/2024.jhtml?source_flag=mobile_fav", false},
        {"http://cms.example/a/2024.jhtml#top", false},
        {"http://cms.example/a-b/2024.jhtml", false},
        {"http://cms.example/a/2024.html", false},
        {"http://cms.example/a/2024.jhtml\nhttp://x/1.jhtml", false},
        {"", false},
    };
    for (const auto& [address, article] : cases)
        EXPECT_EQ(vq::CollectablePageController::isArticleAddress(address), article) << address;
}

TEST(ArticleAddress, TheFavouriteMarkerIsAddedAfterTheRightJointAndTakenOffWithIt)
{
    using vq::ConllectionDetailViewController;
    struct Case {
        std::string address;
        std::string marked;
    };
    // The joint depends on whether the address already has a query: "?" without one, "&" after
    // "page=2". An empty address still gets "?".
    const std::vector<Case> cases{
        {"http://cms.example/a/2024.jhtml", "http://cms.example/a/2024.jhtml?source_flag=mobile_fav"},
        {"http://cms.example/a/list?page=2", "http://cms.example/a/list?page=2&source_flag=mobile_fav"},
        {"", "?source_flag=mobile_fav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(ConllectionDetailViewController::markedAddress(c.address), c.marked);
        // The joint goes with the marker, so the trip there and back gives the same address, with
        // no "?" or "&" left at the end.
        EXPECT_EQ(ConllectionDetailViewController::unmarkedAddress(c.marked), c.address);
    }
    // An address without the marker passes through unchanged, and a marker with no joint before it
    // is removed as well, leaving nothing.
    EXPECT_EQ(ConllectionDetailViewController::unmarkedAddress("http://cms.example/a/2024.jhtml"), "http://cms.example/a/2024.jhtml");
    EXPECT_EQ(ConllectionDetailViewController::unmarkedAddress("source_flag=mobile_fav"), "");
}

}
