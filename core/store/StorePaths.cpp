#include "core/store/StorePaths.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace vq {

std::string storeDocumentsDirectory()
{
    const char* root = std::getenv("VQ_DOCUMENTS_DIR");
    std::string dir = root && *root ? root : (std::filesystem::temp_directory_path() / "vaxiqo-documents").string();
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return dir;
}

void storeLog(const std::string& line)
{
    std::clog << line << '\n';
}

}
