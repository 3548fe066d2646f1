#pragma once

#include "tests/structure/IncludeRules.h"

#include <string>
#include <vector>

namespace vqtest {

// A screen key made outside a keys header (`Keys.h`, `<Subsystem>Keys.h`), or two keys for the
// same screen: either lets an opener and a registrar disagree without the compiler seeing it.
struct KeyFinding {
    std::string file;
    int line = 0;
    std::string reason;
};

std::vector<KeyFinding> checkScreenKeys(const std::vector<SourceText>& files);

// "file:line: reason"
std::string describe(const KeyFinding&);

}
