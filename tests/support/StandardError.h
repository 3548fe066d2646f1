#pragma once

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace vqtest {

// What this process and the processes it starts write to standard error while `run` runs.
inline std::string standardErrorWhile(const std::function<void()>& run)
{
    char path[] = "/tmp/vq-stderr-XXXXXX";
    const int file = mkstemp(path);
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file, 2);
    run();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path);
    return text.str();
}

}
