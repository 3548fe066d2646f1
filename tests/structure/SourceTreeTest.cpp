#include "tests/structure/IncludeRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* const kCheckedFolders[] = {"platform", "core", "ui", "account", "classcircle", "attendance", "contacts", "app", "server"};

std::vector<vqtest::SourceText> sourceTree(const std::filesystem::path& root)
{
    std::vector<vqtest::SourceText> files;
    for (const char* folder : kCheckedFolders) {
        if (!std::filesystem::is_directory(root / folder))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            files.push_back({entry.path().lexically_relative(root).generic_string(), text.str()});
        }
    }
    return files;
}

}

TEST(SourceTree, EveryIncludeKeepsTheLayerOrder)
{
    const auto files = sourceTree(VQ_SOURCE_DIR);
    ASSERT_GT(files.size(), 100u) << "the checkout at " << VQ_SOURCE_DIR << " has no sources";
    for (const auto& finding : vqtest::checkIncludes(files))
        ADD_FAILURE() << vqtest::describe(finding);
}
