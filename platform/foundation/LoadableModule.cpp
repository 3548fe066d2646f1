#include "platform/foundation/LoadableModule.h"

#include "platform/foundation/Log.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

fs::path programFolder()
{
    std::error_code error;
    const auto program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program.parent_path();
}

void* openModule(const std::string& fileName)
{
    const auto folder = programFolder();
    std::string reasons;
    for (const auto& candidate : {folder / fileName, folder.parent_path() / "lib" / "vaxiqo" / fileName}) {
        std::error_code error;
        if (!fs::exists(candidate, error))
            continue;
        // Every symbol bound now: a module that cannot work fails here, not halfway through a page.
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
        const char* why = ::dlerror();
        reasons += std::string(" ") + (why ? why : candidate.c_str());
    }
    Log::write("modules: cannot load " + fileName + (reasons.empty() ? " (not found beside the program)" : ":" + reasons));
    return nullptr;
}

}

const void* loadModuleEntry(const char* fileName, const char* entry)
{
    static std::mutex lock;
    // Null for a module that did not load: it is not looked for again.
    static std::map<std::string, void*> handles;
    std::lock_guard guard(lock);
    auto [at, added] = handles.try_emplace(fileName, nullptr);
    if (added)
        at->second = openModule(fileName);
    if (!at->second)
        return nullptr;
    const void* address = ::dlsym(at->second, entry);
    if (!address)
        Log::write(std::string("modules: ") + fileName + " has no " + entry);
    return address;
}

}

// GCC says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VQ_MODULES_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VQ_MODULES_UNDER_ADDRESS_SANITIZER)
// The modules' libraries (GLib's and GTK's threads) keep thread-local data in blocks made after
// the start; GCC 12's leak checker misreads glibc 2.36's records of such blocks and crashes at
// exit scanning them. Without its tracking of them it still scans every thread's stack and static
// block: a pointer held only in such a block would be reported as a leak, never hidden.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif
