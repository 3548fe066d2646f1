// The stand-in's sessions file: sessions outlive a restart; a damaged file is moved aside and
// told of, a folder in its place is told of and left alone.
#include "platform/foundation/FileUtil.h"
#include "server/AccessTokens.h"
#include "tests/support/TempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace sessionsfile {

namespace fs = std::filesystem;
using vq::server::AccessTokens;

// actingAs takes a whole request and finds the token among its parameters, so this builds a
// request that holds nothing else.
httplib::Request requestWith(const std::string& token)
{
    httplib::Request request;
    request.params.emplace("access_token", token);
    return request;
}

class SessionsFileTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so every test starts with a folder of
    // its own and no sessions file in it.
    vqtest::TempDir folder;

    fs::path file() const { return folder.path() / "sessions.json"; }

    // A server's tokens as at its start, with what it logged.
    std::unique_ptr<AccessTokens> started(std::vector<std::string>& log) const
    {
        auto tokens = std::make_unique<AccessTokens>();
        // The log is set before persistTo, since reading the file is what reports damage and a
        // later log would miss it. The tokens keep a reference to the vector, so the caller's log
        // has to outlive them.
        tokens->setLog([&log](const std::string& line) { log.push_back(line); });
        tokens->persistTo(file());
        return tokens;
    }

    std::vector<fs::path> setAside() const
    {
        std::vector<fs::path> found;
        // The name after the prefix is not fixed, so the folder is searched; rfind with position 0
        // matches only names that start with the prefix.
        for (const auto& entry : fs::directory_iterator(file().parent_path()))
            if (entry.path().filename().string().rfind("sessions.json.corrupt-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }
};

TEST_F(SessionsFileTest, SessionsOutliveARestartWithTheirPeople)
{
    std::vector<std::string> log;
    {
        // The inner scope destroys these tokens before the second start, so what the restarted
        // ones know can only come from the file.
        auto tokens = started(log);
        // The second name holds a quote, a backslash, a newline and a control character. Each must
        // be escaped in JSON, and a raw newline would also break a file that is read line by line.
        tokens->add("token-a", {{"10001", "王芳", "avatar-10001"}, {"20001", "李\"小\\明\n\x01", ""}});
        tokens->add("token-b", {{"10002", "赵磊", ""}});
        tokens->add("token-gone");
        tokens->remove("token-gone");
    }
    auto restarted = started(log);
    EXPECT_TRUE(restarted->contains("token-a"));
    EXPECT_TRUE(restarted->contains("token-b"));
    EXPECT_FALSE(restarted->contains("token-gone"));
    // The id chooses among the people signed in under the token. 20001 belongs to token-a, so the
    // same id with token-b finds nobody.
    const auto child = restarted->actingAs(requestWith("token-a"), "20001");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->displayName, "李\"小\\明\n\x01");
    EXPECT_FALSE(restarted->actingAs(requestWith("token-b"), "20001"));
    // GoogleTest evaluates the streamed message only when the check fails, so front() is not
    // reached on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SessionsFileTest, LoadingAFileReadsItsSessionsAndLeavesItAsItWas)
{
    std::vector<std::string> log;
    {
        auto tokens = started(log);
        tokens->add("token-a", {{"10001", "王芳", ""}});
        tokens->add("token-b", {{"10002", "赵磊", ""}});
        tokens->remove("token-b");
    }
    const auto before = platform::files::read(file());
    AccessTokens loaded;
    loaded.setLog([&log](const std::string& line) { log.push_back(line); });
    // Unlike persistTo, loadFrom reads the sessions without tying the tokens to the file. token-c
    // therefore lives in memory only, and the bytes must compare equal afterwards.
    loaded.loadFrom(file());
    loaded.add("token-c");
    EXPECT_TRUE(loaded.contains("token-a"));
    EXPECT_FALSE(loaded.contains("token-b"));
    EXPECT_EQ(platform::files::read(file()), before);
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SessionsFileTest, ADamagedFileIsMovedAsideToldOfAndSessionsStartEmpty)
{
    // An empty file counts as damaged, unlike a missing one, which is an ordinary first start. In
    // the last entry token-a is well formed, yet it is not live either: in this one-object shape a
    // single wrong value spoils the whole file.
    const std::vector<std::string> damaged{"{\"token-a\": [{\"id\": \"10001\"", "[\"token-a\"]", "", "\"token-a\"", "null",
        "\xff\xfe{\"token-a\":[]}",
        // JSON, but not of the shape a save writes.
        R"({"token-a": "10001"})", R"({"token-a": [["10001"]]})", R"({"token-a": [{"name": "王芳"}]})",
        R"({"token-a": [{"id": 10001}]})", R"({"token-a": [{"id": "10001", "role": 1}]})", R"({"": [{"id": "10001"}]})",
        R"({"token-a": [{"id": "10001"}], "token-b": null})"};
    for (const auto& bytes : damaged) {
        // Files set aside in the previous round are removed so the count of one below belongs to
        // this round. setAside returns a finished list, so deleting does not disturb a running
        // directory walk.
        for (const auto& aside : setAside())
            fs::remove(aside);
        ASSERT_TRUE(platform::files::writeAtomically(file(), bytes));
        std::vector<std::string> log;
        auto tokens = started(log);
        EXPECT_FALSE(tokens->contains("token-a")) << bytes;
        const auto aside = setAside();
        ASSERT_EQ(aside.size(), 1u) << bytes;
        EXPECT_EQ(platform::files::read(aside.front()), bytes) << "kept for a closer look";
        ASSERT_EQ(log.size(), 1u) << bytes;
        EXPECT_NE(log.front().find("moved aside to " + aside.front().string()), std::string::npos) << log.front();

        // A fresh file takes its place and keeps the sessions from now on.
        tokens->add("token-new", {{"10001", "", ""}});
        // The first tokens object is still alive here, so this start finds token-new only if add
        // wrote it before returning and did not leave it for destruction.
        std::vector<std::string> later;
        EXPECT_TRUE(started(later)->contains("token-new")) << bytes;
        EXPECT_TRUE(later.empty());
    }
}

TEST_F(SessionsFileTest, AFolderInItsPlaceIsToldOfAndLeftAlone)
{
    // This makes sessions.json itself a folder with something inside, so that removing or renaming
    // it would show in the checks below.
    fs::create_directories(file() / "kept");
    std::vector<std::string> log;
    auto tokens = started(log);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.front().find(file().string() + " is a folder"), std::string::npos) << log.front();
    EXPECT_NE(log.front().find("not kept"), std::string::npos) << log.front();

    // Sessions still work for as long as the server runs; the folder is not touched.
    tokens->add("token-a", {{"10001", "", ""}});
    EXPECT_TRUE(tokens->contains("token-a"));
    EXPECT_TRUE(fs::is_directory(file() / "kept"));
    EXPECT_TRUE(setAside().empty());
    EXPECT_EQ(log.size(), 1u) << "told once";
}

TEST_F(SessionsFileTest, AFileThatCannotBeWrittenIsToldOfOnce)
{
    // The folder "gone" is never created, so each save fails. The missing file alone is no reason
    // for a log line; the single line expected comes from the failed writing, and the second
    // failing add stays quiet.
    const fs::path missingFolder = folder.path() / "gone" / "sessions.json";
    std::vector<std::string> log;
    AccessTokens tokens;
    tokens.setLog([&log](const std::string& line) { log.push_back(line); });
    tokens.persistTo(missingFolder);
    tokens.add("token-a");
    tokens.add("token-b");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.front().find("cannot be written"), std::string::npos) << log.front();
}

TEST_F(SessionsFileTest, EveryShapeAServerWroteIsReadAndASignInAddsOneLine)
{
    // These tokens run on their default clock, so the times written into the file have to be
    // current; a fixed date would sooner or later lie past the lifetime and end the sessions.
    const std::string now = std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> live;
        std::vector<std::string> gone;
    };
    // The file's first line is an object of sessions, and each later line records one event: "add"
    // for a sign-in with its time and people, "end" for a sign-out. Later lines win, so a token in
    // the first line with an "end" after it is gone.
    const std::string signInB = "{\"add\":\"token-b\",\"at\":" + now + ",\"people\":[{\"id\":\"10002\"}]}\n";
    // The oldest shape has no "at", and its session still counts as live. A last line without its
    // newline is what an interrupted append leaves behind, so it is dropped without a log line,
    // whereas the same damage followed by further lines is reported.
    const std::vector<Case> cases{
        {"one object, as written before sessions expired", R"({"token-a": [{"id": "10001", "displayName": "王芳"}]})", {"token-a"}, {}},
        {"the sessions, then sign-ins and sign-outs",
            "{\"token-a\":{\"at\":" + now + ",\"n\":0,\"people\":[{\"id\":\"10001\"}]}}\n" + signInB + "{\"end\":\"token-a\"}\n",
            {"token-b"}, {"token-a"}},
        {"a last sign-in cut short", "{}\n" + signInB + "{\"add\":\"token-c\",\"at\":", {"token-b"}, {"token-c"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::files::writeAtomically(file(), c.bytes));
        std::vector<std::string> log;
        auto tokens = started(log);
        EXPECT_TRUE(log.empty()) << c.name << ": " << log.front();
        for (const auto& token : c.live)
            EXPECT_TRUE(tokens->isLive(token)) << c.name << ": " << token;
        for (const auto& token : c.gone)
            EXPECT_FALSE(tokens->isLive(token)) << c.name << ": " << token;

        // A sign-in appends its line: what was written stays as it was.
        const auto before = platform::files::read(file()).value_or("");
        tokens->add("token-new", {{"10003", "", ""}});
        const auto after = platform::files::read(file()).value_or("");
        EXPECT_EQ(after.substr(0, before.size()), before) << c.name;
        // Only the part behind the old content is counted: one newline means the sign-in added one
        // line and did not write the sessions out again.
        EXPECT_EQ(std::count(after.begin() + before.size(), after.end(), '\n'), 1) << c.name;
        EXPECT_TRUE(started(log)->isLive("token-new")) << c.name;
    }
}

TEST_F(SessionsFileTest, PastTheCapTheOldestSignInEndsWhateverOrderTheFileListsThem)
{
    const std::string now = std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    // One parent's full share of sessions, listed newest first.
    std::string bytes = "{";
    // The test-and-decrement visits the highest number first and still reaches 0 without the
    // unsigned counter wrapping in the body: a cap of 3 would write token-2, token-1, token-0. All
    // share one "at", so only "n" tells their age, and the oldest stands last.
    for (std::size_t n = AccessTokens::kMaxSessionsPerPerson; n-- > 0;) {
        // Once an entry follows the opening brace the size exceeds 1, so a comma goes before every
        // entry but the first.
        if (bytes.size() > 1)
            bytes += ',';
        bytes += "\"token-" + std::to_string(n) + "\":{\"at\":" + now + ",\"n\":" + std::to_string(n)
            + ",\"people\":[{\"id\":\"10001\"}]}";
    }
    bytes += "}\n";
    ASSERT_TRUE(platform::files::writeAtomically(file(), bytes));
    std::vector<std::string> log;
    auto tokens = started(log);
    EXPECT_TRUE(log.empty()) << log.front();

    // The file already holds the full share for person 10001, so this sign-in is one over and must
    // end just one session, that with the lowest "n".
    tokens->add("token-new", {{"10001", "", ""}});
    EXPECT_FALSE(tokens->isLive("token-0")) << "the oldest sign-in ends";
    for (std::size_t n = 1; n < AccessTokens::kMaxSessionsPerPerson; ++n)
        EXPECT_TRUE(tokens->isLive("token-" + std::to_string(n))) << n;
    EXPECT_TRUE(tokens->isLive("token-new"));
}

}

namespace sessionsfile {

TEST_F(SessionsFileTest, ADamagedLineLosesOnlyItselfAndIsToldOfOnce)
{
    const auto nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string now = std::to_string(nowSeconds);
    // Builds one entry of the first line's object, while signIn below builds a complete line of
    // its own. Both use the current time when no other is given.
    const auto session = [&now](const char* token, const char* person, const std::string& at = {}) {
        return std::string("\"") + token + "\":{\"at\":" + (at.empty() ? now : at) + ",\"n\":0,\"people\":[{\"id\":\"" + person + "\"}]}";
    };
    const auto signIn = [&now](const char* token, const char* person, const std::string& at = {}) {
        return std::string("{\"add\":\"") + token + "\",\"at\":" + (at.empty() ? now : at) + ",\"people\":[{\"id\":\"" + person + "\"}]}\n";
    };
    // Ten years of 365 days, 315,360,000 seconds ahead: a sign-in the clock cannot have seen yet,
    // which would otherwise stay live for years.
    const std::string farFuture = std::to_string(nowSeconds + 10LL * 365 * 24 * 60 * 60);
    // The smallest signed 64-bit value. Subtracting it from the current time does not fit in 64
    // bits, so such a time has to be turned down before an age is worked out from it.
    const std::string lowest = "-9223372036854775808";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> live;
        std::vector<std::string> gone;
        // The text the log line must contain: how many damaged pieces were passed over.
        const char* skipped;
    };
    // A first line that does not parse loses all its sessions but counts as one piece, and the
    // lines after it are still read. If it does parse, each session with an impossible time is
    // counted by itself, hence "2 damaged" for token-x and token-y while token-a stays. Ending the
    // unknown token-d is not damage: that case still counts only the cut "add" line.
    const std::vector<Case> cases{
        {"a damaged line in the middle", "{" + session("token-a", "10001") + "}\n" + signIn("token-b", "10002") + "{\"add\":\"tok\n"
             + signIn("token-c", "10003") + "{\"end\":\"token-d\"}\n", {"token-a", "token-b", "token-c"}, {"tok"}, "1 damaged"},
        {"NUL bytes in a line", "{" + session("token-a", "10001") + "}\n" + std::string(16, '\0') + "\n" + signIn("token-b", "10002"),
            {"token-a", "token-b"}, {}, "1 damaged"},
        {"a cut first line", "{" + session("token-a", "10001") + ",\"token-x\":{\"at\":\n" + signIn("token-b", "10002")
             + signIn("token-c", "10003"), {"token-b", "token-c"}, {"token-a", "token-x"}, "1 damaged"},
        {"a sign-in at the lowest time", "{}\n" + signIn("token-x", "10001", lowest) + signIn("token-b", "10002"), {"token-b"}, {"token-x"},
            "1 damaged"},
        {"a sign-in far in the future", "{}\n" + signIn("token-x", "10001", farFuture) + signIn("token-b", "10002"), {"token-b"},
            {"token-x"}, "1 damaged"},
        {"sessions at the lowest time and far in the future",
            "{" + session("token-x", "10001", lowest) + "," + session("token-y", "10002", farFuture) + "," + session("token-a", "10003")
                + "}\n", {"token-a"}, {"token-x", "token-y"}, "2 damaged"},
        {"a session before 1970", "{" + session("token-x", "10001", "-1") + "," + session("token-a", "10003") + "}\n", {"token-a"},
            {"token-x"}, "1 damaged"},
    };
    for (const auto& c : cases) {
        for (const auto& aside : setAside())
            fs::remove(aside);
        ASSERT_TRUE(platform::files::writeAtomically(file(), c.bytes));
        std::vector<std::string> log;
        auto tokens = started(log);
        for (const auto& token : c.live)
            EXPECT_TRUE(tokens->isLive(token)) << c.name << ": " << token;
        for (const auto& token : c.gone)
            EXPECT_FALSE(tokens->isLive(token)) << c.name << ": " << token;
        // However many pieces were damaged, one start writes one line, which gives both the count
        // and the place of the copy.
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_NE(log.front().find(c.skipped), std::string::npos) << c.name << ": " << log.front();
        const auto aside = setAside();
        ASSERT_EQ(aside.size(), 1u) << c.name;
        // The copy holds the original file byte for byte, good lines included, and not just the
        // pieces that were passed over.
        EXPECT_EQ(platform::files::read(aside.front()), c.bytes) << c.name << ": kept for a closer look";
        EXPECT_NE(log.front().find(aside.front().string()), std::string::npos) << c.name << ": " << log.front();

        // What was kept is written afresh: the next start reads it whole and says nothing.
        std::vector<std::string> later;
        auto restarted = started(later);
        for (const auto& token : c.live)
            EXPECT_TRUE(restarted->isLive(token)) << c.name << " after a restart: " << token;
        EXPECT_TRUE(later.empty()) << c.name << ": " << later.front();
    }
}

}
