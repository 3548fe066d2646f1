#pragma once

#include <string>

namespace vqtest {

// The repository's root folder: the test run's VQ_SOURCE_DIR, else the checkout built from.
std::string sourceDirectory();

}
