// The codes and one-time tokens of registration and recovery under a flood: the table keeps its
// bound exactly, drops the oldest code, never another number's for one device's flood, and honest
// parents still register.
#include "server/AccountBook.h"
#include "server/StandInServer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/ParameterRequest.h"
#include "tests/support/StandInServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using vq::server::AccountBook;
using vq::server::Json;

namespace signincodes {

// The server takes the same picture code and text code from everyone here, so the tests can answer
// both steps without reading an image or a message.
constexpr const char* kPictureCode = "VQ26K8";
constexpr const char* kSmsCode = "246810";
constexpr const char* kAccountPhone = "13800000000";
// Lower than every number of the flood: a table ordered by number would drop it first.
constexpr const char* kHonestPhone = "13911112223";

std::string floodPhone(std::size_t n)
{
    // The numbers count up from 13922220000, so n = 5 gives 13922220005. They stay clear of the
    // honest parent and of the 137... numbers used later. The base does not fit in 32 bits, hence
    // the ull.
    return std::to_string(13922220000ull + n);
}

class SignInCodesTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Also called before each case: a new server begins with an empty table of codes, so one
    // case's flood cannot push out another's. The client is dropped before the server it talks to
    // is replaced.
    void start()
    {
        client.reset();
        server = vqtest::startStandInServer();
        ASSERT_TRUE(server);
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
        client->set_read_timeout(vqtest::kHangGuard);
    }

    Json send(const std::string& method, const std::string& path, const Json& parameters)
    {
        return sendWith(*client, method, path, parameters);
    }

    // Takes the client as a parameter so that helpers which are handed one can use it; send is the
    // same call through the fixture's own client.
    static Json sendWith(httplib::Client& through, const std::string& method, const std::string& path, const Json& parameters)
    {
        const auto result = vqtest::requestWithParameters(through, method, path, parameters);
        EXPECT_TRUE(result) << method << " " << path;
        return result ? platform::json::parseOrdered(result->body).value_or(Json()) : Json();
    }

    static bool succeeded(const Json& reply) { return reply.value("return_code", "") == "0"; }

    bool sendRegisterCode(const std::string& phone, const std::string& device) { return sendRegisterCodeWith(*client, phone, device); }

    static bool sendRegisterCodeWith(httplib::Client& through, const std::string& phone, const std::string& device)
    {
        return succeeded(sendWith(through, "GET", "/vq/register/sms", Json{{"phone", phone}, {"client_code", device}, {"pic_code", kPictureCode}}));
    }

    // The rest of a registration once the code is sent: the code, then the password; then a sign-in.
    bool registers(const std::string& phone)
    {
        // The text code is traded for a one-time token, and the password step then presents that
        // token in an enciphered body. The result is the password step's own answer.
        const auto redeemed = send("POST", "/vq/register/add_user", Json{{"phone", phone}, {"sms_code", kSmsCode}});
        if (!succeeded(redeemed))
            return false;
        const Json password{{"phone", phone}, {"token", redeemed.value("token", "")}, {"password", "secret-1"}, {"encrypted", "1"}};
        const auto set = client->Post("/vq/register/password",
            Json{{"encrypt", server->cipher().encipher(password.dump())}}.dump(), "application/json");
        const auto outer = set ? platform::json::parseOrdered(set->body).value_or(Json()) : Json();
        // The reply may come enciphered under "encrypt"; if nothing can be deciphered, the outer
        // JSON is judged as it is.
        const auto plain = outer.is_object() ? server->cipher().decipher(outer.value("encrypt", "")) : std::nullopt;
        return succeeded(plain ? platform::json::parseOrdered(*plain).value_or(Json()) : outer);
    }

    // How many of `request(client, n)` for each n of [first, last) succeeded.
    std::size_t eachOf(std::size_t first, std::size_t last, const std::function<bool(httplib::Client&, std::size_t)>& request)
    {
        // In this method the name means the running count and hides the member function succeeded.
        // Each request's bool adds 1 or 0.
        std::size_t succeeded = 0;
        for (auto n = first; n < last; ++n)
            succeeded += request(*client, n);
        return succeeded;
    }

    // Codes for flood numbers [first, last), each from a device of its own or all from `device`.
    std::size_t sendFloodCodes(std::size_t first, std::size_t last, const std::string& device = {})
    {
        // Without a device, number n is sent from "device-n", so no two codes of the flood count
        // against the same device.
        return eachOf(first, last, [&device](httplib::Client& through, std::size_t n) {
            return sendRegisterCodeWith(through, floodPhone(n), device.empty() ? "device-" + std::to_string(n) : device);
        });
    }

    // Makes the first step of registers and stops there, which is enough to tell whether the table
    // still holds the number's code.
    bool codeRedeems(const std::string& phone)
    {
        return succeeded(send("POST", "/vq/register/add_user", Json{{"phone", phone}, {"sms_code", kSmsCode}}));
    }

    std::unique_ptr<vq::server::StandInServer> server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(SignInCodesTest, AFullTableDropsTheOldestCodeAFloodFromOneDeviceOnlyItsOwnAndParentsStillRegister)
{
    // flood fills a new server's table and must leave the honest parent's code in it; kept and
    // dropped list flood numbers on either side of the expected cut.
    struct Case {
        const char* name;
        std::function<void()> flood;
        // Flood codes that must still redeem, and those dropped.
        std::vector<std::size_t> kept;
        std::vector<std::size_t> dropped;
    };
    const std::vector<Case> cases{
        {"one device sends a code for many numbers", [this] {
             ASSERT_TRUE(sendRegisterCode(kHonestPhone, "device-honest"));
             // The flood sends kMaxPending + 1 codes in all, and those from last onward are
             // exactly kMaxSmsPerDevice of them. Were the bounds 10 and 3, last would be 8: codes
             // 0 to 7 go first, then 8, 9 and 10, and only these three remain. Every send still
             // succeeds, as the device's own oldest code makes room for its next.
             const auto last = AccountBook::kMaxPending - AccountBook::kMaxSmsPerDevice + 1;
             ASSERT_EQ(sendFloodCodes(0, last, "device-flood"), last);
             for (auto n = last; n <= AccountBook::kMaxPending; ++n)
                 ASSERT_TRUE(sendRegisterCode(floodPhone(n), "device-flood")) << n;
         },
            {AccountBook::kMaxPending, AccountBook::kMaxPending - AccountBook::kMaxSmsPerDevice + 1},
            {0, AccountBook::kMaxPending - AccountBook::kMaxSmsPerDevice}},
        {"each code of the flood from a device of its own", [this] {
             // Code 0, the kMaxPending - 2 codes after it and the honest one fill the table
             // exactly. The send from device-last is the first past the bound, so it drops code 0
             // and nothing else; code 1 and the honest code must survive.
             ASSERT_TRUE(sendRegisterCode(floodPhone(0), "device-0"));
             ASSERT_EQ(sendFloodCodes(1, AccountBook::kMaxPending - 1), AccountBook::kMaxPending - 2);
             ASSERT_TRUE(sendRegisterCode(kHonestPhone, "device-honest"));
             ASSERT_TRUE(sendRegisterCode(floodPhone(AccountBook::kMaxPending), "device-last"));
         },
            {1, AccountBook::kMaxPending}, {0}},
    };
    for (const auto& c : cases) {
        start();
        c.flood();
        EXPECT_TRUE(registers(kHonestPhone)) << c.name << ": the honest parent registers";
        for (const auto n : c.kept)
            EXPECT_TRUE(codeRedeems(floodPhone(n))) << c.name << ": " << n;
        for (const auto n : c.dropped)
            EXPECT_FALSE(codeRedeems(floodPhone(n))) << c.name << ": " << n;

        // While the flood goes on, four parents at a time register, each code sent between the flood's.
        std::size_t flood = AccountBook::kMaxPending + 1;
        std::size_t registered = 0;
        // Four parents get their codes, each followed by 8 flood codes, before any of the four
        // registers. By then the first parent's code has 35 newer ones behind it: 32 of the flood
        // and 3 of the other parents. 25 rounds of 4 make the 100 registrations expected below.
        for (std::size_t round = 0; round < 25; ++round) {
            std::vector<std::string> parents;
            for (std::size_t i = 0; i < 4; ++i) {
                // round * 4 + i runs from 0 to 99 without repeating, so every parent has a new
                // number, up to 13700000099.
                parents.push_back(std::to_string(13700000000ull + round * 4 + i));
                ASSERT_TRUE(sendRegisterCode(parents.back(), "device-parent-" + parents.back())) << c.name;
                for (int k = 0; k < 8; ++k, ++flood)
                    ASSERT_TRUE(sendRegisterCode(floodPhone(flood), "device-" + std::to_string(flood))) << c.name;
            }
            for (const auto& phone : parents)
                registered += registers(phone);
        }
        EXPECT_EQ(registered, 100u) << c.name;
    }
}

TEST_F(SignInCodesTest, OneTimeTokensKeepExactlyTheirBound)
{
    // One more than the table holds. All the tokens go to one device, so the small per-device
    // limit on text codes does not apply to them.
    std::vector<std::string> tokens(AccountBook::kMaxPending + 1);
    const auto issued = eachOf(0, tokens.size(), [&tokens](httplib::Client& through, std::size_t n) {
        // A reply without a token leaves an empty string, which counts as not issued, so the check
        // below stops the test before redeeming starts.
        tokens[n] = sendWith(through, "POST", "/vq/picture", Json{{"client_code", "device-a"}, {"pic_code", kPictureCode}}).value("token", "");
        return !tokens[n].empty();
    });
    ASSERT_EQ(issued, tokens.size());
    // Each token is presented once, with the device it was issued to. The count shows how many
    // were dropped without saying which; the next test looks at the order.
    const auto redeemed = eachOf(0, tokens.size(), [&tokens](httplib::Client& through, std::size_t n) {
        return succeeded(sendWith(through, "GET", "/vq/sms", Json{{"phone", kAccountPhone}, {"client_code", "device-a"}, {"token", tokens[n]}}));
    });
    EXPECT_EQ(redeemed, AccountBook::kMaxPending) << "one past the bound drops one, and only one";
}

TEST_F(SignInCodesTest, AFullTableOfOneTimeTokensDropsTheOldestWhateverTheTokensRandomOrder)
{
    const auto issue = [this](httplib::Client& through) {
        return sendWith(through, "POST", "/vq/picture", Json{{"client_code", "device-a"}, {"pic_code", kPictureCode}}).value("token", "");
    };
    const auto redeems = [this](const std::string& token) {
        return succeeded(send("GET", "/vq/sms", Json{{"phone", kAccountPhone}, {"client_code", "device-a"}, {"token", token}}));
    };
    const auto issueOthers = [&](std::size_t count) {
        return eachOf(0, count, [&](httplib::Client& through, std::size_t) { return !issue(through).empty(); });
    };
    // Fills the table to its bound first, so from here on each new token pushes one out.
    std::vector<std::string> filling(AccountBook::kMaxPending);
    for (auto& token : filling)
        token = issue(*client);
    // Six parents, each followed by 600 other sign-ups: each parent's token is younger than the
    // table's oldest ones, whatever its value.
    constexpr std::size_t kVictims = 6;
    // Several victims spread through the sequence make it unlikely that a table dropping by token
    // value would spare them all by luck.
    constexpr std::size_t kBetween = 600;
    std::vector<std::string> victims;
    for (std::size_t v = 0; v < kVictims; ++v) {
        victims.push_back(issue(*client));
        ASSERT_EQ(issueOthers(kBetween), kBetween);
    }
    // The rest of the filling goes; then the first victim is the oldest, and one more drops it.
    const std::size_t issuedSince = kVictims * (kBetween + 1);
    // The victims and the tokens between them come to 6 * 601 = 3606, so this brings the number
    // issued since the filling to exactly kMaxPending. The bound must not be below 3606, or the
    // unsigned subtraction would wrap.
    ASSERT_EQ(issueOthers(AccountBook::kMaxPending - issuedSince), AccountBook::kMaxPending - issuedSince);
    // The first and the last token of the filling stand for the whole of it: with the newest gone
    // too, the table holds only later tokens and victims[0] is its oldest.
    EXPECT_FALSE(redeems(filling.front()));
    EXPECT_FALSE(redeems(filling.back())) << "the filling is older than every victim";
    ASSERT_EQ(issueOthers(1), 1u);
    EXPECT_FALSE(redeems(victims[0])) << "the oldest goes first";
    for (std::size_t v = 1; v < kVictims; ++v)
        EXPECT_TRUE(redeems(victims[v])) << "victim " << v << " lost its token before its turn";
}

}
