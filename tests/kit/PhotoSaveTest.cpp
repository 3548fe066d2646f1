/*
 * Checks when the browser's save button writes a photo to the album, when it reports the save and
 * what the user is told. A table of rights replies is run through one browser after another, and
 * the remaining tests cover repeated saves, a refused album and a photo with no image. The photo's
 * label decides whether rights are consulted, and its image id whether a report goes out. Results
 * are read from the album, the fixture's list of reported ids, the messages on screen and the
 * alert.
 */
#include "tests/kit/PhotoBrowserFixture.h"

#include "platform/json/Json.h"
#include "kit/QXPhotoToolbar.h"

#include <gtest/gtest.h>

#include <optional>

using vqtest::PhotoBrowserTest;

namespace {

// One rights reply and its outcome. Three outcomes occur: an alert and no save, neither of the
// two, or a save without an alert.
struct RightsCase {
    const char* name;
    // The photo's kind. In the table the rights matter for "1"; with no kind or with "2" the same
    // plan 0 that blocks a save is passed over.
    std::optional<std::string> label;
    const char* rights;  // the "data" of the rights reply
    bool alert;
    bool saved;
};

// A strategy without a plan blocks like plan 0, whereas a reply without a strategy lets the save
// through. That row follows a blocking one, so it also shows that parsing a new reply drops the
// earlier strategy.
const RightsCase kRightsCases[] = {
    {"plan 0", "1", R"({"class_monments":{"highlight_save_picture":{"strategy":{"plan":"0","prompt":"请开通会员"}}}})", true, false},
    {"plan 2 opens nothing", "1",
        R"({"class_monments":{"highlight_save_picture":{"strategy":{"plan":"2","prompt":"请开通会员","redirect_to":"http://example.com"}}}})", true, false},
    {"plan 1 does nothing", "1", R"({"class_monments":{"highlight_save_picture":{"strategy":{"plan":"1","prompt":"请开通会员"}}}})", false, false},
    {"no plan counts as 0", "1", R"({"class_monments":{"highlight_save_picture":{"strategy":{"prompt":"请开通会员"}}}})", true, false},
    {"no strategy", "1", R"({"class_monments":{"highlight_save_picture":{"viewable":"1"}}})", false, true},
    {"no class circle in the tree", "1", R"({"mine":{}})", false, true},
    {"no kind: no check", std::nullopt, R"({"class_monments":{"highlight_save_picture":{"strategy":{"plan":"0","prompt":"请开通会员"}}}})", false, true},
    {"another kind: no check", "2", R"({"class_monments":{"highlight_save_picture":{"strategy":{"plan":"0","prompt":"请开通会员"}}}})", false, true},
};

}

class PhotoSaveTest : public PhotoBrowserTest {
protected:
    std::shared_ptr<vq::QXPhotoBrowser> openOne(std::optional<std::string> label, std::optional<std::string> md5)
    {
        // The photo is in memory, so saving needs no download, and its label and id are set before
        // the browser sees it.
        auto photos = makePhotos(1, {0});
        photos[0]->setLabel(std::move(label));
        photos[0]->setImageMd5(std::move(md5));
        auto browser = open(photos, 0);
        settle();
        return browser;
    }

    bool tapSave(const vq::QXPhotoBrowser& browser) { return tester->tap(browser.toolbar()->saveImageBtn()); }

    void close(const std::shared_ptr<vq::QXPhotoBrowser>& browser)
    {
        // Detaches the browser by hand, without a tap or closing animation. The three seconds then
        // let messages run out, so a text left from one table row cannot satisfy the next row's
        // wait.
        browser->view()->removeFromSuperview();
        browser->removeFromParent();
        tester->advance(3);
    }
};

TEST_F(PhotoSaveTest, TheRightsTreeDecidesWhetherAClassCirclePhotoIsSaved)
{
    for (const auto& c : kRightsCases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        // The album is shared by the whole table and keeps growing, so each row compares with the
        // count it started from.
        const auto before = album->assets().size();
        vq::RightManagement::sharedRightManagement().parseConfig(platform::Json{{"data", platform::Json::parse(c.rights)}});
        auto browser = openOne(c.label, "md5-photo");

        ASSERT_TRUE(tapSave(*browser));
        if (c.saved) {
            ASSERT_TRUE(loop().runUntil([&] { return tester->shows(vq::QXPhotoToolbar::kSavedText); }));
            EXPECT_EQ(album->assets().size(), before + 1);
            EXPECT_EQ(reported, std::vector<std::string>{"md5-photo"});
            EXPECT_TRUE(browser->photos()[0]->save());
        } else {
            // A blocked save gives no saved text to wait for, so the loop is run until idle before
            // checking that nothing happened.
            tester->pumpUntilIdle();
            EXPECT_EQ(album->assets().size(), before);
            EXPECT_TRUE(reported.empty());
            EXPECT_FALSE(browser->photos()[0]->save());
        }
        const auto alert = tester->alert();
        EXPECT_EQ(alert.has_value(), c.alert);
        if (alert) {
            EXPECT_EQ(alert->title.value_or(""), "");
            EXPECT_EQ(alert->message, "请开通会员");
            EXPECT_EQ(alert->buttons, std::vector<std::string>{"好的"});
            // The alert has to be dismissed here, or it would still be up when the next row checks
            // for one.
            EXPECT_TRUE(tester->tapAlertButton("好的"));
        }
        // Holds for plan 2 as well, whose reply carries an address to go to.
        EXPECT_TRUE(platform::ui::Application::sharedApplication().openedURLs().empty());
        close(browser);
    }
}

TEST_F(PhotoSaveTest, SavingTwiceReportsTwiceAndAPhotoWithoutIdIsNotReported)
{
    auto browser = openOne("1", "md5-a");
    ASSERT_TRUE(tapSave(*browser));
    ASSERT_TRUE(loop().runUntil([&] { return tester->shows(vq::QXPhotoToolbar::kSavedText); }));
    // Gives the first save's message time to go before the button is tapped again.
    tester->advance(2);
    ASSERT_TRUE(tapSave(*browser));
    // Waits on the album's count, which cannot be confused with the first save as a message on
    // screen could be.
    ASSERT_TRUE(loop().runUntil([&] { return album->assets().size() == 2; }));
    tester->pumpUntilIdle();
    EXPECT_EQ(reported, (std::vector<std::string>{"md5-a", "md5-a"}));
    EXPECT_TRUE(browser->toolbar()->saveImageBtn()->isEnabled());
    close(browser);

    reported.clear();
    browser = openOne(std::nullopt, std::nullopt);
    ASSERT_TRUE(tapSave(*browser));
    ASSERT_TRUE(loop().runUntil([&] { return album->assets().size() == 3; }));
    tester->pumpUntilIdle();
    EXPECT_TRUE(reported.empty());
}

TEST_F(PhotoSaveTest, AFailedAlbumWriteSaysSoAndLeavesThePhotoUnmarked)
{
    album->setAuthorizationAnswer(platform::PhotoLibrary::AuthorizationStatus::Denied);
    // Asking once and letting the loop go idle settles the denial before the browser tries to
    // write.
    album->requestAuthorization([](auto) {});
    tester->pumpUntilIdle();
    auto browser = openOne("1", "md5-b");
    ASSERT_TRUE(tapSave(*browser));
    ASSERT_TRUE(loop().runUntil([&] { return tester->shows(vq::QXPhotoToolbar::kSaveFailedText); }));
    EXPECT_FALSE(browser->photos()[0]->save());
    EXPECT_EQ(reported, std::vector<std::string>{"md5-b"}) << "the report went out before the write";
    tester->advance(1.5);
    EXPECT_FALSE(tester->shows(vq::QXPhotoToolbar::kSaveFailedText));
}

TEST_F(PhotoSaveTest, NothingToSaveDisablesTheButton)
{
    auto photo = vq::QXPhoto::make();
    auto blank = thumbnail(0);
    // thumbnail() hands out a view with a picture, so it is emptied before it becomes the photo's
    // source; otherwise that picture could be saved.
    blank->setImage(nullptr);
    photo->setSrcImageView(blank);
    auto browser = open({photo}, 0);
    settle();
    EXPECT_FALSE(browser->toolbar()->saveImageBtn()->isEnabled());
    // The tester reports that a tap on the disabled button did not go through.
    EXPECT_FALSE(tapSave(*browser));
}
