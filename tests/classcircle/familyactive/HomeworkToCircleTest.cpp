#include "classcircle/ClassNewsBusiness.h"
#include "tests/classcircle/familyactive/FamilyActiveRoadFixture.h"

#include <gtest/gtest.h>

namespace {

// A hand-in with the class-circle switch on shows in the class circle, linked to its activity.
class HomeworkToCircleTest : public vqtest::FamilyActiveRoadTest {
protected:
    vq::GetClassNewsListModel newestMoments()
    {
        vq::GetClassNewsListInterface interface;
        interface.init();
        interface.count = "5";
        interface.label_type = "0";
        auto outcome = run<vq::GetClassNewsListModel>([&](auto success, auto failure) {
            vq::ClassNewsBusiness::getClassNewsListFromServer(interface, success, failure);
        });
        EXPECT_TRUE(outcome.reply) << outcome.failureText.value_or("");
        // A failed fetch gives an empty model after the recorded failure.
        return outcome.reply.value_or(vq::GetClassNewsListModel{});
    }
};

TEST_F(HomeworkToCircleTest, SharedHomeworkIsTheNewestMomentWithItsPhotosAndActivityLink)
{
    const auto outcome = send(handIn("fa-1012", {0.1, 0.5}));
    ASSERT_TRUE(outcome.succeeded) << outcome.failureText.value_or("");
    const auto moments = newestMoments();
    ASSERT_FALSE(moments.add.empty());
    const auto& newest = moments.add.front();
    ASSERT_TRUE(newest.relation_obj);
    EXPECT_EQ(newest.relation_obj->at("id"), "fa-1012");
    EXPECT_EQ(newest.creator_id, kChildId);
    EXPECT_EQ(newest.creator_display_name, "李小明");
    EXPECT_EQ(newest.is_owner, "1");
    // Two shades were handed in, so the moment carries two images.
    EXPECT_EQ(newest.images.size(), 2u);
}

TEST_F(HomeworkToCircleTest, HomeworkWithTheSwitchOffStaysWithItsActivity)
{
    auto interface = handIn("fa-1012", {0.1});
    // handIn() turns the switch on, so it has to be overridden before sending.
    interface.sync_to_moment = vq::kSyncToMomentOff;
    ASSERT_TRUE(send(interface).succeeded);
    const auto moments = newestMoments();
    ASSERT_FALSE(moments.add.empty());
    // The newest moment is one without an activity link, so the hand-in added nothing in front of
    // it.
    EXPECT_EQ(moments.add.front().moment_id, "m-060");
    EXPECT_FALSE(moments.add.front().relation_obj);
}

}
