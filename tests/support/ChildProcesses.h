#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vqtest {

// The descendants of this process whose command name starts with `prefix` (the browser's web
// processes, to kill one as a crash would).
std::vector<pid_t> descendantsNamed(const std::string& prefix);

}
