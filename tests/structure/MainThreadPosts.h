#pragma once

#include "tests/structure/IncludeRules.h"

#include <string>
#include <vector>

namespace vqtest {

// One place that comes back to the main thread other than the one way: a post through the run
// loop itself (`RunLoop::main().post`) outside the two files that implement the main queue, or a
// task handed to another queue that posts its own result to main (`mainQueue().async` inside it)
// instead of going through `dispatch::workThenReply`.
struct PostFinding {
    std::string file;
    int line = 0;
    std::string reason;
};

std::vector<PostFinding> checkMainThreadPosts(const std::vector<SourceText>& files);

// "file:line: reason"
std::string describe(const PostFinding&);

}
