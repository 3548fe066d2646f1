/*
 * Applies the three structure rules to the real sources under `VQ_SOURCE_DIR`. Each test reads the
 * listed folders afresh into one list, makes sure the list is not nearly empty, and turns every
 * finding into a test failure.
 */
#include "tests/structure/IncludeRules.h"
#include "tests/structure/MainThreadPosts.h"
#include "tests/structure/ScreenKeyRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

namespace {

// A folder missing from this list is not checked by any of the three tests. `tests` is not in it,
// so the sample sources in the rule tests raise no findings here.
const char* const kCheckedFolders[] = {"platform", "core", "kit", "shell", "account", "classcircle", "attendance", "contacts", "app", "server"};

std::vector<vqtest::SourceText> sourceTree(const std::filesystem::path& root)
{
    std::vector<vqtest::SourceText> files;
    for (const char* folder : kCheckedFolders) {
        auto found = vqtest::readSources(root / folder);
        files.insert(files.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return files;
}

}

TEST(SourceTree, EveryIncludeKeepsTheLayerOrder)
{
    const auto files = sourceTree(VQ_SOURCE_DIR);
    // With no files there would be no findings and the test would pass, so a wrong path has to
    // stop it here.
    ASSERT_GT(files.size(), 100u) << "the checkout at " << VQ_SOURCE_DIR << " has no sources";
    for (const auto& finding : vqtest::checkIncludes(files))
        ADD_FAILURE() << vqtest::describe(finding);
}

TEST(SourceTree, ResultsComeBackToTheMainThreadOneWay)
{
    const auto files = sourceTree(VQ_SOURCE_DIR);
    ASSERT_GT(files.size(), 100u) << "the checkout at " << VQ_SOURCE_DIR << " has no sources";
    for (const auto& finding : vqtest::checkMainThreadPosts(files))
        ADD_FAILURE() << vqtest::describe(finding);
}

TEST(SourceTree, EveryScreenHasOneKeyInAKeysHeader)
{
    const auto files = sourceTree(VQ_SOURCE_DIR);
    ASSERT_GT(files.size(), 100u) << "the checkout at " << VQ_SOURCE_DIR << " has no sources";
    for (const auto& finding : vqtest::checkScreenKeys(files))
        ADD_FAILURE() << vqtest::describe(finding);
}
