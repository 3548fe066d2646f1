/*
 * Asks the xdg-user-dir tool for the pictures folder and falls back to a folder under the home. An
 * answer counts only if it is an absolute path other than the home itself.
 */
#include "platform/display/PicturesFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::display {

namespace {

std::filesystem::path homeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::path("/tmp");
}

std::string xdgPictures()
{
    std::string named;
    if (FILE* pipe = popen("xdg-user-dir PICTURES 2>/dev/null", "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe))
            named += buffer;
        pclose(pipe);
    }
    // The tool ends its answer with a newline, which would otherwise become part of the path.
    while (!named.empty() && (named.back() == '\n' || named.back() == '\r'))
        named.pop_back();
    return named;
}

}

std::filesystem::path picturesFolder()
{
    const std::filesystem::path home = homeFolder();
    const std::string named = xdgPictures();
    // Normalising first makes "/home/./a" and "/home/a" compare equal.
    if (!named.empty() && std::filesystem::path(named).is_absolute()
        && std::filesystem::path(named).lexically_normal() != home.lexically_normal())
        return named;
    return home / "Pictures";
}

}
