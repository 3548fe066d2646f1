/*
 * Checks the teacher's session, a shared object that takes its identity from user defaults and its
 * name and classes from a stored teacher record. The tests cover a session without such a record,
 * the choice of the current class, and an identity saved after the record.
 */
#include "core/Keys.h"
#include "core/session/UserInfoCenter.h"
#include "core/store/StoreKeys.h"
#include "core/util/Helpers.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

using platform::Json;
using vq::UserInfoCenter;

namespace {

class TeacherSessionTest : public vqtest::SessionTest {
protected:
    UserInfoCenter& session() { return UserInfoCenter::sharedUserInfoCenter(); }
    Json teacher()
    {
        return Json { { "user_id", "t1" }, { "user_display_name", "王老师" },
            { "classes", Json::array({ { { "class_id", "c1" }, { "class_name", "小一班" }, { "class_type", "1" } },
                             { { "class_id", "c2" }, { "class_name", "中二班" }, { "class_type", "2" } } }) } };
    }
};

TEST_F(TeacherSessionTest, ParentsClientFillsOnlyTheIdentity)
{
    vq::saveUserDefault(platform::Value("tok"), vq::kUserDefaultAccessToken);
    vq::saveUserDefault(platform::Value("20001"), vq::kUserDefaultCurrentUserId);
    // Only the identity was saved and no teacher record exists, so the fields of the user and the
    // class must stay unset. Reading must not create a row either.
    auto fields = UserInfoCenter::init().fields();
    EXPECT_EQ(fields.access_token, "tok");
    EXPECT_EQ(fields.current_user_id, "20001");
    EXPECT_FALSE(fields.user_id);
    EXPECT_FALSE(fields.current_class_id);
    EXPECT_FALSE(fields.current_class_name);
    EXPECT_FALSE(fields.current_class_type);
    EXPECT_TRUE(vq::XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(vq::kTableTeacherInfo)->empty());
}

TEST_F(TeacherSessionTest, CurrentClassIsTheChosenOneElseTheFirst)
{
    session().updateUserInfo(teacher());
    // All three choices run on the same session. The empty one follows "c2", so it also shows that
    // an earlier choice is dropped; "c9" matches no class and falls back to the first.
    for (auto [chosen, expected] : { std::pair { "c2", "中二班" }, { "", "小一班" }, { "c9", "小一班" } }) {
        SCOPED_TRACE(chosen);
        session().updateCurrentClassInfo(chosen);
        EXPECT_EQ(session().fields().current_class_name, expected);
    }
    EXPECT_EQ(session().user_id(), "t1");
}

TEST_F(TeacherSessionTest, SavingTheIdentityDoesNotReread)
{
    session().updateUserInfo(teacher());
    session().saveUserIdentifie(Json { { "access_token", "a" }, { "current_user_id", "b" } });
    EXPECT_EQ(vq::userDefaultForKey(vq::kUserDefaultAccessToken)->asText(), "a");
    EXPECT_EQ(session().fields().access_token, "a");
    // Both classes loaded earlier must survive the saving of a new identity.
    EXPECT_EQ(session().encodeWithCoder()["classes"].size(), 2u);
}

}
