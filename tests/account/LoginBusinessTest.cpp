#include "core/net/CommonParameters.h"
#include "core/net/RequestPaths.h"
#include "core/session/ReloginNotice.h"
#include "server/ServerCipher.h"
#include "shell/ChooseViewController.h"
#include "tests/account/AccountRoadFixture.h"


using platform::Json;
using vq::LoginBusiness;

// Adds the calls of the signed-in parent and wrappers for the token and status replies to the
// account fixture.
class LoginBusinessTest : public vqtest::AccountRoadTest {
protected:
    // Signs the demo parent in and takes the reply into the session.
    std::string signInDemo()
    {
        // A failure is recorded with EXPECT, since ASSERT cannot be used in a function that
        // returns a value. The helper then goes on with an empty identity and returns an empty
        // token.
        const auto reply = login(kDemoPhone, kDemoPassword);
        EXPECT_FALSE(reply.failed) << reply.failureText.value_or("<none>");
        const auto identity = reply.reply.value_or(vq::LoginIdentityModel{});
        vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(identity);
        return identity.access_token.value_or("");
    }

    // The result has two layers: the outer reply says whether success was called, the inner
    // optional whether the server sent a record. Tests therefore check both before they read the
    // model with a double dereference.
    OutcomeOf<std::optional<vq::ParentInfoModel>> parentInfo()
    {
        const auto interface = made<vq::LoginTeacherInfoInterface>();
        return run<std::optional<vq::ParentInfoModel>>(
            [&](auto success, auto failure) { LoginBusiness::getParentInfo(interface, success, failure); });
    }

    // Serves the LoginBusiness functions that take their interface by const reference and hand
    // back a token. The interface type is deduced from both arguments, so a function and an
    // interface that don't belong together fail to compile.
    template <class Interface>
    OutcomeOf<LoginBusiness::Token> token(void (*call)(const Interface&, LoginBusiness::Success<LoginBusiness::Token>,
                                                       LoginBusiness::Failure), const Interface& interface)
    {
        return run<LoginBusiness::Token>([&](auto s, auto f) { call(interface, s, f); });
    }

    // Here the function pointer alone decides the type. Interface may be deduced as a const
    // reference, and remove_cvref_t strips it again for the second argument, so functions taking
    // their interface by value or by reference both fit.
    template <class Interface>
    OutcomeOf<vq::RequestBaseResult> status(void (*call)(Interface, LoginBusiness::Success<vq::RequestBaseResult>,
                                                         LoginBusiness::Failure), const std::remove_cvref_t<Interface>& interface)
    {
        return run<vq::RequestBaseResult>([&](auto s, auto f) { call(interface, s, f); });
    }

    // Joins the body and the query as sent, so one search finds a plain value in either place.
    // Headers and the path are not included.
    static std::string everythingSent(const vq::server::LoggedRequest& request)
    {
        std::string text = request.body;
        for (const auto& [name, value] : request.query)
            text += name + "=" + value + "&";
        return text;
    }
};

TEST_F(LoginBusinessTest, TheDemoParentSignsInWithThePasswordOnlyInsideTheEnvelope)
{
    const auto reply = login(kDemoPhone, kDemoPassword);
    ASSERT_FALSE(reply.failed) << reply.failureText.value_or("<none>");
    EXPECT_EQ(reply.reply->current_user_id, "10001");
    const std::string token = reply.reply->access_token.value_or("");
    EXPECT_FALSE(token.empty());
    EXPECT_TRUE(stub().accessTokens().contains(token));

    // The log keeps the request as it arrived, so the secrets are looked for here before anything
    // is deciphered.
    const auto sent = stub().requestLog().last(vq::kPathLogin);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "GET");
    EXPECT_EQ(everythingSent(*sent).find(kDemoPassword), std::string::npos);
    EXPECT_EQ(everythingSent(*sent).find(kDemoPhone), std::string::npos);
    // The same request, deciphered on the server's side, must hold the real phone and password.
    // Without this, the two searches above would also pass for a request that left them out.
    const auto meant = stub().cipher().parameters(sent->method, sent->query, sent->body);
    ASSERT_TRUE(meant);
    EXPECT_EQ(meant->value("username", ""), kDemoPhone);
    EXPECT_EQ(meant->value("password", ""), kDemoPassword);
    EXPECT_EQ(meant->value("encrypted", ""), "1");
    EXPECT_FALSE(meant->contains("access_token")) << "a first sign-in has no session to send";
    EXPECT_FALSE(meant->contains("current_user_id"));
}

TEST_F(LoginBusinessTest, TheSignInAfterAReloginNamesTheEndedSessionOnce)
{
    const std::string ended = signInDemo();
    // Ends the session but keeps its token and user id aside for the next sign-in, which the rest
    // of the test reads back.
    vq::ChooseViewController::relogin(2);
    ASSERT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token().value_or("").size())
        << "the session ends with the re-login";

    // Deciphers the latest sign-in in the log. It yields an empty Json when there is none or it
    // cannot be deciphered, and must be called before another sign-in takes its place as the last.
    const auto meantBy = [this] {
        const auto sent = stub().requestLog().last(vq::kPathLogin);
        return sent ? stub().cipher().parameters(sent->method, sent->query, sent->body).value_or(Json()) : Json();
    };
    ASSERT_FALSE(login(kDemoPhone, kDemoPassword).failed);
    const Json first = meantBy();
    EXPECT_EQ(first.value("access_token", ""), ended) << first.dump();
    EXPECT_EQ(first.value("current_user_id", ""), "10001");
    // The reply was not saved into the session, so a token found here could only be the ended one
    // put back.
    EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token().value_or("").size())
        << "the ended token signs nothing else";

    ASSERT_FALSE(login(kDemoPhone, kDemoPassword).failed);
    EXPECT_FALSE(meantBy().contains("access_token")) << "kept aside for one sign-in only";
}

TEST_F(LoginBusinessTest, RefusedSignInsCarryTheServersText)
{
    struct Case {
        const char* phone;
        const char* password;
        const char* text;
    };
    // One case for each refusal: a wrong password, a phone without an account and an empty phone.
    for (const Case& c : {Case{kDemoPhone, "654321", "密码错误，请重新输入"}, Case{"13900000009", kDemoPassword, "该手机号尚未注册"},
             Case{"", kDemoPassword, "参数错误"}}) {
        const auto reply = login(c.phone, c.password);
        EXPECT_TRUE(reply.failed) << c.phone;
        EXPECT_EQ(reply.failureText, c.text) << c.phone;
    }
    // Three cases must leave three log entries. A sign-in answered from a cache, or joined with
    // another, would make the count smaller.
    EXPECT_EQ(stub().requestLog().entriesFor(vq::kPathLogin).size(), 3u) << "nothing cached or merged";
}

TEST_F(LoginBusinessTest, TheServerRefusesASignInInTheClear)
{
    auto interface = made<vq::LoginInterface>();
    interface.username = kDemoPhone;
    interface.password = kDemoPassword;
    // Goes around LoginBusiness and sends the fields as they are. The credentials are right, so
    // the refusal can only be about the missing envelope.
    const auto reply = send(vq::kPathLogin, vq::kGet, vq::keyValuesOf(interface));
    EXPECT_EQ(reply.failureText, "请求未加密");
}

TEST_F(LoginBusinessTest, TheParentRecordComesWithTheSignedInToken)
{
    const std::string token = signInDemo();
    const auto record = parentInfo();
    ASSERT_FALSE(record.failed) << record.failureText.value_or("<none>");
    // The first dereference passes the outcome's layer and tests whether a record is there; the
    // next line takes the model out.
    ASSERT_TRUE(*record.reply);
    const vq::ParentInfoModel& parent = **record.reply;
    EXPECT_EQ(parent.parent_id, "10001");
    EXPECT_EQ(parent.birthday, "1990-04-18");
    ASSERT_EQ(parent.students.size(), 2u);
    EXPECT_EQ(parent.students[0].user_display_name, "李小明");
    // This request carries the token readably in its query, unlike the sign-in, and it must be the
    // one just issued.
    EXPECT_EQ(stub().requestLog().last(vq::kPathParentInfo)->queryValue("access_token"), token);
}

TEST_F(LoginBusinessTest, AMissingMemberIsHandedOverAsNothing)
{
    signInDemo();
    // A successful return code with an empty data object: the call succeeds, yet there is no
    // parent in it.
    stub().forceReply(vq::kPathParentInfo, forced(R"({"return_code":"0","data":{}})"));
    const auto record = parentInfo();
    ASSERT_FALSE(record.failed);
    // Success was called, so the outer layer is filled; the next line expects the inner one to be
    // empty.
    ASSERT_TRUE(record.reply);
    EXPECT_FALSE(*record.reply);
}

TEST_F(LoginBusinessTest, AnExpiredTokenEndsTheSessionAtTheNextRequest)
{
    // Collects the reason of each re-login notice, with -1 for a notice without one. Comparing the
    // whole list with {2} at the end also proves that the notice came exactly once.
    std::vector<int> reasons;
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationRelogin,
        [&](const platform::Notification& note) { reasons.push_back(static_cast<int>(vq::reloginReasonOf(note).value_or(-1))); }, this);
    const auto reply = login(kExpiredPhone, kDemoPassword);
    ASSERT_FALSE(reply.failed);
    // Signing in with this phone succeeds; its token is refused only when the next request uses
    // it, so it has to be saved first.
    vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(*reply.reply);
    const auto record = parentInfo();
    EXPECT_EQ(record.failureText, "10100002");
    EXPECT_EQ(reasons, std::vector<int>{2});
}

TEST_F(LoginBusinessTest, PlainParameterClassesSendTheirOwnFieldsOnly)
{
    // A full session is set up on purpose: if these classes picked up the token, user or child,
    // the exact comparisons below would show the extra fields.
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    vq::FindPasswordInterface picture;
    picture.client_code = "DEVICE";
    picture.pic_code = "vq26k8";
    EXPECT_EQ(vq::keyValuesOf(picture), (Json{{"client_code", "DEVICE"}, {"pic_code", "vq26k8"}}));
    vq::MessageVerifiedInterface sms;
    sms.phone = kDemoPhone;
    sms.client_code = "DEVICE";
    sms.token = "t";
    EXPECT_EQ(vq::keyValuesOf(sms), (Json{{"phone", kDemoPhone}, {"client_code", "DEVICE"}, {"token", "t"}}));
    vq::VerifyMessageInterface check;
    check.phone = kDemoPhone;
    check.sms_code = "1";
    EXPECT_EQ(vq::keyValuesOf(check), (Json{{"phone", kDemoPhone}, {"sms_code", "1"}}));

    const auto pictureToken = token(&LoginBusiness::verifyPicticeVerifiedFromServe, picture);
    ASSERT_FALSE(pictureToken.failed) << pictureToken.failureText.value_or("<none>");
    EXPECT_TRUE(*pictureToken.reply);
    // Parsing the raw body proves that it was not enciphered, and the exact comparison that the
    // session added nothing. The picture code is accepted in lower case here and in upper case in
    // the tests below.
    EXPECT_EQ(Json::parse(stub().requestLog().last(vq::kPathPicture)->body),
              (Json{{"client_code", "DEVICE"}, {"pic_code", "vq26k8"}})) << "in the clear, nothing else";
}

// Walks the whole recovery, each step using what the one before returned: picture code, phone
// check, text message, message code, new password. The wrong values tried on the way must not
// spoil the right ones sent after them.
TEST_F(LoginBusinessTest, ARecoveredPasswordSignsIn)
{
    const std::string device = "DEVICE-1";
    vq::FindPasswordInterface picture;
    picture.client_code = device;
    picture.pic_code = "XXXXXX";
    EXPECT_EQ(token(&LoginBusiness::verifyPicticeVerifiedFromServe, picture).failureText, "图片验证码错误");
    picture.pic_code = "VQ26K8";
    const auto pictureToken = token(&LoginBusiness::verifyPicticeVerifiedFromServe, picture);
    ASSERT_TRUE(pictureToken.reply && *pictureToken.reply);

    auto phone = made<vq::VerifyPhoneInterface>();
    phone.phone = "13900000009";
    // Recovery wants a phone that has an account, so an unknown one is refused here; registration
    // refuses the opposite.
    EXPECT_EQ(status(&LoginBusiness::verifyPhoneFromServe, phone).failureText, "该手机号尚未注册");
    phone.phone = kDemoPhone;
    const auto checked = status(&LoginBusiness::verifyPhoneFromServe, phone);
    ASSERT_FALSE(checked.failed);
    EXPECT_EQ(checked.reply->return_code, "0");

    vq::MessageVerifiedInterface sms;
    sms.phone = kDemoPhone;
    sms.client_code = device;
    // The picture step's token goes into the request for the text message. The assertion above has
    // checked both layers, so the double dereference finds a value.
    sms.token = **pictureToken.reply;
    EXPECT_FALSE(status(&LoginBusiness::getPhoneMessageFromServe, sms).failed);
    EXPECT_EQ(stub().requestLog().last(vq::kPathSms)->method, "GET");

    vq::VerifyMessageInterface check;
    check.phone = kDemoPhone;
    check.sms_code = "246810";
    const auto resetToken = token(&LoginBusiness::verifyMessageFromServe, check);
    // Tests the outcome and then the token in it, so a refusal ends the test with the server's
    // text before the token is read.
    ASSERT_TRUE(resetToken.reply && *resetToken.reply) << resetToken.failureText.value_or("<none>");

    auto reset = made<vq::ResetPassWordInterface>();
    reset.phone = kDemoPhone;
    reset.token = **resetToken.reply;
    reset.passwordNew = "abc12345";
    EXPECT_FALSE(status(&LoginBusiness::resetPassWordFromServe, reset).failed);
    // Taken before the second reset, which would otherwise be the last request in the log.
    const auto sentReset = stub().requestLog().last(vq::kPathPassword);
    EXPECT_EQ(sentReset->body.find("abc12345"), std::string::npos) << "the new password travels enciphered";
    // The very same request again: the first reset has used up its token, so the second is
    // refused.
    EXPECT_EQ(status(&LoginBusiness::resetPassWordFromServe, reset).failureText,
              "验证已过期，请重新获取验证码") << "a token serves once";

    // Both halves are needed: the old password must stop working and the new one must be accepted.
    EXPECT_TRUE(login(kDemoPhone, kDemoPassword).failed);
    EXPECT_FALSE(login(kDemoPhone, "abc12345").failed);
}

TEST_F(LoginBusinessTest, ARegisteredParentSignsIn)
{
    const std::string phone = "13700000000";
    auto message = made<vq::RegisterMessageInterface>();
    message.phone = kDemoPhone;
    message.client_code = "DEVICE-1";
    message.pic_code = "VQ26K8";
    // The demo phone already has an account, which registration refuses; the same interface then
    // goes through with a new phone.
    EXPECT_EQ(status(&LoginBusiness::registerMessageFromServe, message).failureText, "该手机号已注册");
    message.phone = phone;
    EXPECT_FALSE(status(&LoginBusiness::registerMessageFromServe, message).failed);

    auto finish = made<vq::RegisterFinishInterface>();
    finish.phone = phone;
    finish.sms_code = "000000";
    // A wrong message code is refused without using up the right one, which is accepted just
    // below.
    EXPECT_EQ(token(&LoginBusiness::registerFinishFromServe, finish).failureText, "短信验证码错误");
    finish.sms_code = "246810";
    const auto registered = token(&LoginBusiness::registerFinishFromServe, finish);
    ASSERT_TRUE(registered.reply && *registered.reply) << registered.failureText.value_or("<none>");

    auto password = made<vq::RegisterPasswordInterface>();
    password.phone = phone;
    // The token from the finishing step entitles this phone to set its first password.
    password.token = **registered.reply;
    password.password = "secret99";
    EXPECT_FALSE(status(&LoginBusiness::registerPasswordFromServe, password).failed);
    EXPECT_EQ(stub().requestLog().last(vq::kPathRegisterPassword)->body.find("secret99"), std::string::npos);

    const auto signedIn = login(phone, "secret99");
    ASSERT_FALSE(signedIn.failed) << signedIn.failureText.value_or("<none>");
    // The id of a new account is the server's choice, so the test asks only that there is one.
    EXPECT_FALSE(signedIn.reply->current_user_id.value_or("").empty());
}

TEST_F(LoginBusinessTest, TheTeacherRecordIsATeachersOwnAndRefusedToAParent)
{
    using Teacher = std::optional<vq::TeacherInfoModel>;
    // Builds its interface at each call, because the session changes twice during the test: none,
    // then a parent's, then a teacher's.
    const auto teacherInfo = [&] {
        const auto interface = made<vq::LoginTeacherInfoInterface>();
        return run<Teacher>([&](auto s, auto f) { LoginBusiness::getTeacherInfo(interface, s, f); });
    };
    // Without a session the failure is a bare code, not a text for the parent.
    EXPECT_EQ(teacherInfo().failureText, "10100001");

    signInDemo();
    const auto parent = teacherInfo();
    EXPECT_TRUE(parent.failed) << "a parent's token reads no teacher's name and phone";
    EXPECT_EQ(parent.failureText, "仅限老师使用");

    // The teacher's token is entered straight into the server and then into the session, without a
    // sign-in. Both sides must hold the same token and user id for the request to be accepted.
    stub().accessTokens().add("token-teacher", {{"60001", "陈老师", "", "3"}});
    vq::LoginIdentityModel identity;
    identity.access_token = "token-teacher";
    identity.current_user_id = "60001";
    vq::ParentInfoCenter::sharedParentInfoCenter().saveUserIdentifie(identity);
    const auto teacher = teacherInfo();
    ASSERT_FALSE(teacher.failed) << teacher.failureText.value_or("<none>");
    ASSERT_TRUE(*teacher.reply);
    EXPECT_EQ((*teacher.reply)->teacher_display_name, "陈老师");
}

TEST_F(LoginBusinessTest, ThePictureCodeImageLoadsFromTheCheckingAddress)
{
    httplib::Client client("127.0.0.1", stub().port());
    // Fetched with a plain HTTP client, with no session and no envelope, and still answered with
    // the picture.
    const auto reply = client.Get("/vq/picture?client_code=DEVICE");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
    // The span only looks into the reply's body, so the reply has to live until decoding is done.
    const auto image = platform::Image::decode(
        std::span(reinterpret_cast<const unsigned char*>(reply->body.data()), reply->body.size()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{240, 80}));
}

TEST_F(LoginBusinessTest, AMissingAccountsFixtureIsTheServersFault)
{
    // A second server of its own beside the fixture's. Starting at port 0 lets the system choose a
    // free port, which is then read back for the client.
    vq::server::StandInServer bare(root.string());
    ASSERT_TRUE(bare.start(0));
    httplib::Client client("127.0.0.1", bare.port());
    const auto reply = client.Get("/vq/phone?phone=13800000000");
    ASSERT_TRUE(reply);
    // A missing fixture must show as status 500 and not pass for an unregistered phone.
    EXPECT_EQ(reply->status, 500);
    bare.stop();
}
