// Membership taken on the member page is the ordering family's alone: it opens, in that family's
// rights, what membership opens (saving class-circle photos, the cameras), and nobody else's.
#include "tests/server/TwoFamiliesFixture.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vq::server::Json;

namespace membership {

using namespace twofamilies;

// Every account of the fixture signs in with it.
constexpr const char* kPassword = "123456";

class MembershipTest : public twofamilies::TwoFamiliesTest {
protected:
    MembershipTest()
        : TwoFamiliesTest("")
    {
    }

    // The member page's order for the family the page was opened for, confirmed with the password
    // typed on the page; the reply's status.
    int order(const std::string& parent, const std::string& password = kPassword)
    {
        httplib::Params form{{"current_user_id", parent}};
        if (!password.empty())
            form.emplace("password", password);
        const auto reply = client->Post("/pages/package_payment/order", form);
        EXPECT_TRUE(reply) << parent;
        return reply ? reply->status : 0;
    }

    // Whether the family's rights leave the feature open: available, no plan in front of it.
    bool opens(const Json& who, const char* module, const char* feature)
    {
        auto reply = send("GET", "/vq/dynamic_config_info", who);
        EXPECT_EQ(reply.value("return_code", ""), "0");
        const Json control = reply["data"][module][feature];
        return control.is_object() && control.value("avaliable", "") == "1" && !control.contains("strategy");
    }
};

TEST_F(MembershipTest, AnOrderOpensSavingAndTheCamerasForThatFamilyOnly)
{
    ASSERT_FALSE(opens(asWang(), "class_monments", "highlight_save_picture"));
    ASSERT_FALSE(opens(asZhao(), "class_monments", "highlight_save_picture"));
    ASSERT_FALSE(opens(asZhao(), "mine", "video_monitor"));

    // Ids that name no family of the server take nothing.
    for (const std::string refused : {"", "99999", "10001 ", "1000", "10001\n", "../10002"})
        EXPECT_EQ(order(refused), 404) << refused;
    EXPECT_FALSE(opens(asWang(), "class_monments", "highlight_save_picture"));

    // A family's id alone, or with a password that is not the parent's, takes nothing: the order
    // is that parent's own.
    for (const std::string password : {"", "654321", "12345", "1234567", "123456 ", "123456\n"})
        EXPECT_EQ(order(kWang, password), 403) << password;
    EXPECT_EQ(client->Post("/pages/package_payment/order?current_user_id=10001", "", "application/x-www-form-urlencoded")->status, 403);
    EXPECT_FALSE(opens(asWang(), "class_monments", "highlight_save_picture"));

    EXPECT_EQ(order(kWang), 200);
    EXPECT_TRUE(opens(asWang(), "class_monments", "highlight_save_picture"));
    EXPECT_TRUE(opens(asWang(), "mine", "video_monitor"));
    EXPECT_FALSE(opens(asZhao(), "class_monments", "highlight_save_picture")) << "another family's order opens nothing here";
    EXPECT_FALSE(opens(asZhao(), "mine", "video_monitor"));

    EXPECT_EQ(order(kZhao), 200);
    EXPECT_TRUE(opens(asZhao(), "class_monments", "highlight_save_picture"));
    EXPECT_TRUE(opens(asZhao(), "mine", "video_monitor"));
    EXPECT_EQ(order(kWang), 200) << "ordering again changes nothing";
    EXPECT_TRUE(opens(asWang(), "class_monments", "highlight_save_picture"));
}

}
