/*
 * Checks the mapping between JSON and plain structs whose fields are listed by macro. Small models
 * cover text, numbers, booleans, nested models, lists, raw JSON, inheritance and renamed keys.
 * Reading is lenient: a value that can't be converted leaves the member at its default instead of
 * failing the whole object. Writing follows the order of the field list and omits empty optionals,
 * so what is written can be mapped back to an equal model.
 */
#include "platform/json/JsonMapper.h"

#include <gtest/gtest.h>

using platform::Json;
using namespace platform::json;

namespace {

struct ThumbupModel {
    std::optional<std::string> user_id;
    std::optional<std::string> user_display_name;
    // Lets whole models, and lists of them, be compared in one expectation.
    bool operator==(const ThumbupModel&) const = default;
    VQ_JSON_FIELDS(ThumbupModel, user_id, user_display_name)
};

// Defaults such as "unset" and -1 differ from what an empty or zero value would give, so a test
// can tell a member left alone from one that was mapped.
struct MomentModel {
    std::optional<std::string> moment_id;
    std::string content = "unset";
    int count = -1;
    std::optional<long long> created_at;
    double score = -1;
    bool top = false;
    std::optional<ThumbupModel> author;
    std::vector<ThumbupModel> thumbups;
    std::vector<std::string> images;
    Json extra;
    // Absent from the field list, so mapping never touches it and keyValues never writes it.
    std::string notMapped = "kept";
    bool operator==(const MomentModel&) const = default;
    VQ_JSON_FIELDS(MomentModel, moment_id, content, count, created_at, score, top, author, thumbups, images, extra)
};

struct BaseInterface {
    std::optional<std::string> access_token;
    std::optional<std::string> encrypted;
    VQ_JSON_FIELDS(BaseInterface, access_token, encrypted)
};

// Names its base in the macro, so the inherited fields are mapped along with its own.
struct LoginInterface : BaseInterface {
    std::optional<std::string> phone;
    std::optional<std::string> password;
    VQ_JSON_FIELDS_DERIVED(LoginInterface, BaseInterface, phone, password)
};

struct CourseModel {
    std::optional<std::string> kind;
    std::optional<std::string> course_id;
    std::optional<std::string> title;
    // The pair in parentheses gives the member first and its JSON key second.
    VQ_JSON_FIELDS(CourseModel, kind, (course_id, "id"), title)
};

// Maps an object with a single key, so every other member shows its default.
MomentModel momentWith(const char* key, const Json& value)
{
    Json object = Json::object();
    object[key] = value;
    return mapObject<MomentModel>(object);
}

}

TEST(JsonMapper, TextMembersTakeTextNumbersAndBooleans)
{
    // Whole numbers lose their fraction (12.0 gives "12") and large ones are written without an
    // exponent. The biggest unsigned 64-bit value must not pass through a signed type or a double,
    // which would change its digits. Null, objects and arrays have no text form and leave the
    // member empty.
    struct Case {
        Json value;
        std::optional<std::string> expected;
    } const cases[] = {
        {"m1", "m1"},
        {"", ""},
        {12, "12"},
        {-3, "-3"},
        {12.0, "12"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {1e16, "10000000000000000"},
        {Json(18446744073709551615ull), "18446744073709551615"},
        {true, "1"},
        {false, "0"},
        {nullptr, std::nullopt},
        {Json::object(), std::nullopt},
        {Json::array({"a"}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(momentWith("moment_id", c.value).moment_id, c.expected) << c.value.dump();
}

TEST(JsonMapper, NumberMembersTakeNumbersAndNumericText)
{
    // Text must be numeric as a whole: spaces around it and a plus sign are fine, but "12abc" is
    // refused rather than read as 12. Fractions are cut toward zero, so -12.9 gives -12. Values
    // outside int keep the default: 2147483648 is one too many, and 4294967296 would wrap to 0 if
    // simply narrowed.
    struct Case {
        Json value;
        int count;
    } const cases[] = {
        {12, 12},        {"12", 12},     {" 12 ", 12},  {"+7", 7},           {12.9, 12},
        {"-12.9", -12},  {true, 1},      {"1e3", 1000}, {"12abc", -1},       {"abc", -1},
        {"", -1},        {nullptr, -1},  {Json::array(), -1}, {1e20, -1},    {"2147483648", -1},
        {Json(4294967296ull), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(momentWith("count", c.value).count, c.count) << c.value.dump();

    // Too large for 32 bits, so this also shows that the text is read at the member's full width.
    EXPECT_EQ(momentWith("created_at", "1765612800000").created_at, 1765612800000LL);
    EXPECT_EQ(momentWith("created_at", "soon").created_at, std::nullopt);
    EXPECT_EQ(momentWith("score", "1.5").score, 1.5);
    // Some number parsers accept "nan"; here it counts as no number and the default stays.
    EXPECT_EQ(momentWith("score", "nan").score, -1);
    EXPECT_EQ(momentWith("score", Json::object()).score, -1);
}

TEST(JsonMapper, BooleanMembersTakeBooleansNumbersAndWords)
{
    // The default is false, so "maybe" and the object show only that such values don't turn the
    // member on.
    struct Case {
        Json value;
        bool top;
    } const cases[] = {
        {true, true}, {1, true}, {0.0, false}, {"1", true}, {"0", false}, {"YES", true},
        {"true", true}, {"maybe", false}, {Json::object(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(momentWith("top", c.value).top, c.top) << c.value.dump();
    Json object = {{"top", true}};
    EXPECT_TRUE(mapObject<MomentModel>(object).top);
    object["top"] = "no";
    EXPECT_FALSE(mapObject<MomentModel>(object).top);
}

TEST(JsonMapper, MissingAndNullMembersKeepTheirDefaults)
{
    const MomentModel fromEmpty = mapObject<MomentModel>(Json::object());
    const MomentModel fromNulls = mapObject<MomentModel>(
        Json{{"moment_id", nullptr}, {"content", nullptr}, {"count", nullptr}, {"author", nullptr}, {"extra", nullptr}});
    for (const MomentModel& model : {fromEmpty, fromNulls}) {
        // The comparison covers every member, including the one outside the field list.
        EXPECT_EQ(model, MomentModel{});
        EXPECT_EQ(model.content, "unset");
        EXPECT_FALSE(model.author);
    }
}

TEST(JsonMapper, AnythingButAnObjectGivesTheDefaultModel)
{
    // The array holds an object, but it isn't unwrapped to find a model inside.
    for (const Json& value : {Json(nullptr), Json("text"), Json(3), Json::array({Json::object()})})
        EXPECT_EQ(mapObject<MomentModel>(value), MomentModel{}) << value.dump();
}

TEST(JsonMapper, NestedModelsAndListsMapByTheSameRules)
{
    const Json reply = Json::parse(R"({
        "moment_id": 7,
        "author": {"user_id": 3, "user_display_name": "王老师", "unknown": [1]},
        "thumbups": [{"user_id": "1"}, 5, null, "x", [], {"user_id": 2, "user_display_name": null}],
        "images": ["a.jpg", 5, null, {}, true, 1.25],
        "extra": {"any": ["thing", 1]}
    })");
    const MomentModel model = mapObject<MomentModel>(reply);
    EXPECT_EQ(model.moment_id, "7");
    ASSERT_TRUE(model.author);
    EXPECT_EQ(model.author->user_id, "3");
    EXPECT_EQ(model.author->user_display_name, "王老师");
    // Only the two objects among the six elements become models; the number, null, text and empty
    // array are dropped, not turned into default models.
    EXPECT_EQ(model.thumbups, (std::vector<ThumbupModel>{{"1", std::nullopt}, {"2", std::nullopt}}));
    // List elements convert like text members: 5 gives "5" and true gives "1", while null and the
    // object are skipped, so six elements leave four.
    EXPECT_EQ(model.images, (std::vector<std::string>{"a.jpg", "5", "1", "1.25"}));
    EXPECT_EQ(model.extra, reply["extra"]);

    EXPECT_EQ(mapList<ThumbupModel>(reply["thumbups"]).size(), 2u);
    // A lone object isn't treated as a list of one.
    EXPECT_TRUE(mapList<ThumbupModel>(reply["author"]).empty());
    EXPECT_FALSE(momentWith("author", "王老师").author);
    EXPECT_TRUE(momentWith("thumbups", Json::object()).thumbups.empty());
}

TEST(JsonMapper, KeyValuesFollowTheFieldListAndLeaveAbsentMembersOut)
{
    MomentModel model;
    model.moment_id = "m1";
    model.count = 2;
    model.author = ThumbupModel{"3", std::nullopt};
    model.images = {"a"};
    const Json keys = keyValues(model);
    // The unset created_at and the author's missing name are left out, but an empty list is still
    // written as [] and the raw JSON member as null. Comparing the dumped text also pins the order
    // of the keys.
    EXPECT_EQ(keys.dump(),
              R"({"moment_id":"m1","content":"unset","count":2,"score":-1.0,"top":false,)"
              R"("author":{"user_id":"3"},"thumbups":[],"images":["a"],"extra":null})");
}

TEST(JsonMapper, ModelsSurviveARoundTrip)
{
    // The author stays unset, and so does one name in the list, so omitted keys must come back as
    // empty optionals for the models to be equal.
    MomentModel model;
    model.moment_id = "m1";
    model.content = "今天很开心";
    model.count = 4;
    model.created_at = 1765612800000LL;
    model.score = 2.5;
    model.top = true;
    model.thumbups = {{"1", "张三"}, {"2", std::nullopt}};
    model.extra = Json{{"k", "v"}};
    const std::string archived = dump(keyValues(model));
    EXPECT_EQ(mapObject<MomentModel>(parse(archived).value()), model);
}

TEST(JsonMapper, DerivedModelsListTheBaseFieldsFirst)
{
    LoginInterface login;
    login.phone = "13800000000";
    login.encrypted = "1";
    // The base's encrypted comes before phone although it was set later; the unset access_token
    // and password are omitted.
    EXPECT_EQ(keyValues(login).dump(), R"({"encrypted":"1","phone":"13800000000"})");

    // One key belongs to the base and one to the derived struct, and the number becomes text as in
    // any other model.
    const LoginInterface back = mapObject<LoginInterface>(Json{{"access_token", "t"}, {"password", 123456}});
    EXPECT_EQ(back.access_token, "t");
    EXPECT_EQ(back.password, "123456");
}

TEST(JsonMapper, AFieldCanTakeAKeyOtherThanItsName)
{
    // The member's own name is not a key here: "course_id" is ignored and "id" supplies the value.
    // The input order differs from the field list to show that the output doesn't follow it.
    const CourseModel course =
        mapObject<CourseModel>(Json{{"title", "画画"}, {"course_id", "ignored"}, {"id", 9}, {"kind", "1"}});
    EXPECT_EQ(course.course_id, "9");
    EXPECT_EQ(keyValues(course).dump(), R"({"kind":"1","id":"9","title":"画画"})");
}
