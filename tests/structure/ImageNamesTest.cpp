/*
 * Runs the image name scan over the client's real source folders and over small written snippets.
 * The first test reads the sources from disk, collects the names they request and looks up each
 * one among the shipped resources. The second gives the scan one tiny source per way of naming an
 * image and compares the distinct names found with a fixed list. Both build SourceText lists and
 * pass them to imageRequests, so the snippets pin down the scan that the shipped check relies on.
 */
#include "tests/structure/ImageNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Folder names are relative to VQ_SOURCE_DIR. readSources returns an empty list for a folder that
// does not exist, so a misspelt entry drops its sources without an error here.
const char* const kClientFolders[] = {"platform", "core", "kit", "account", "classcircle", "attendance", "contacts", "app"};

std::vector<vqtest::SourceText> clientSources()
{
    std::vector<vqtest::SourceText> files;
    for (const char* folder : kClientFolders) {
        // The paths found keep the folder name in front, as in "kit/...", because readSources
        // makes them relative to the folder's parent.
        const auto found = vqtest::readSources(std::filesystem::path(VQ_SOURCE_DIR) / folder);
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

bool asks(const std::vector<vqtest::ImageRequest>& requests, const std::string& name)
{
    return std::any_of(requests.begin(), requests.end(), [&](const vqtest::ImageRequest& r) { return r.name == name; });
}

// Wraps one piece of code as a whole source set, so a case sees only the constants and helpers
// written in its own text.
std::vector<vqtest::SourceText> snippet(std::string text)
{
    return {{"feature/Screen.cpp", std::move(text)}};
}

}

// Every picture the client asks for by name is in the shipped resources: a missing one would show
// the generated name tile, which is meant for avatars only.
TEST(ImageNames, EveryNameTheClientAsksForIsAShippedImage)
{
    const auto requests = vqtest::imageRequests(clientSources());
    // An empty list would let the loop over the requests pass without checking anything, so the
    // test stops here when the scan finds 100 names or fewer.
    ASSERT_GT(requests.size(), 100u) << "the scan found almost no image names under " << VQ_SOURCE_DIR;
    // The scan follows each way a name reaches the lookup; one name of each way keeps it honest.
    for (const char* known : {"hub_success_icon", "icon_attend", "ac_click_0", "ac_click_39", "jiaoshi_icn_jiaoxu_xz",
             "LLCustomViewWithImage.bundle/chat_animation_white2", "register_check_click", "nav_icon_back_default"})
        EXPECT_TRUE(asks(requests, known)) << known;
    const vqtest::ImageShelf shelf(std::filesystem::path(VQ_SOURCE_DIR) / "resources");
    // EXPECT rather than ASSERT lets one run list every missing image along with the place that
    // asks for it.
    for (const auto& request : requests)
        EXPECT_TRUE(shelf.has(request.name)) << "\"" << request.name << "\" (" << request.where << ") is not in resources/";
}

TEST(ImageNames, TheScanReadsEachWayANameReachesTheLookup)
{
    struct Case {
        const char* name;
        const char* source;
        // Must be sorted and free of repeats, because the names found are brought into that form
        // before the comparison.
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"a literal", R"(void f() { v->setImage(imageWithName(std::string("a_icon"))); })", {"a_icon"}},
        {"a constant", "constexpr const char* kThing = \"b_icon\";\nvoid f() { bundleImageNamed(kThing); }", {"b_icon"}},
        {"a class constant", "struct A { static constexpr const char* kIcon = \"c\"; };\nvoid f() { imageWithName(A::kIcon); }", {"c"}},
        {"a helper that passes its parameter on",
         "std::shared_ptr<View> icon(const std::string& name)\n{\n    return make(imageWithName(name));\n}\nvoid f() { icon(\"d\"); }", {"d"}},
        {"two helpers deep",
         "Img one(const char* name) { return imageWithName(std::string(name)); }\n"
         "void two(int x, const char* which) { one(which); }\nvoid f() { two(1, \"e\"); }", {"e"}},
        {"a folder joined to the name",
         "Img inFolder(const char* name) { return imageWithName(std::string(kDir) + \"/\" + name); }\n"
         "constexpr const char* kDir = \"F.bundle\";\nvoid f() { inFolder(\"g\"); }", {"F.bundle/g"}},
        {"a numbered series",
         "constexpr int kFrames = 3;\nvoid f() { for (int i = 1; i <= kFrames; ++i) list.push_back(imageWithName(\"h_\" + std::to_string(i))); }",
         {"h_1", "h_2", "h_3"}},
        {"a table's icon column",
         "struct Entry {\n    const char* title;\n    const char* icon;\n};\nconstexpr Entry kEntries[] = {\n    {\"考勤\", \"i_one\"},\n    {\"收藏\", \"i_two\"},\n};",
         {"i_one", "i_two"}},
        {"a named image constant", "inline constexpr const char* kImageSpinner = \"j\";", {"j"}},
        {"a member of the same name in another class",
         "void Hub::show(const char* text, const char* icon) { imageWithName(std::string(icon)); }\n"
         "void Other::show(const char* a, const char* b) {}\n"
         "void Hub::f() { show(\"t\", \"m_icon\"); }\nvoid Other::f() { show(\"title\", \"some text\"); }\n"
         "void g() { Hub::show(\"t\", \"n_icon\"); }",
         {"m_icon", "n_icon"}},
        {"data is no name", "void f(const Model& m) { imageWithName(m.user_display_name); imageWithName(\"k_\" + m.type); }", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (const auto& request : vqtest::imageRequests(snippet(c.source)))
            names.push_back(request.name);
        // Order and repeats are not under test. Sorting has to come first, since std::unique drops
        // only equal neighbours.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        EXPECT_EQ(names, c.expected);
    }
}
