#pragma once

#include <filesystem>

namespace platform {

// The application's folders. The root is the one set explicitly (the client's --data-dir),
// else $XDG_DATA_HOME/vaxiqo, else ~/.local/share/vaxiqo. Every folder is created owner-only
// (0700) when first asked for. Tests set a fresh temporary root each.
class Sandbox {
public:
    static std::filesystem::path root();
    static void setRoot(std::filesystem::path root);
    // Back to the default root (from the environment).
    static void resetRoot();
    // Changes whenever the root is set, so holders of sandbox paths can tell they are stale.
    static unsigned long generation();
    // Makes the root (when missing) and takes group and other access from it and everything in
    // it, whoever made them before: what the engine and the stores keep there is the parent's alone.
    static void makePrivate();

    static std::filesystem::path documents();    // <root>/Documents
    static std::filesystem::path caches();       // <root>/Library/Caches
    static std::filesystem::path preferences();  // <root>/Library/Preferences
    static std::filesystem::path temporary();    // <root>/tmp
    // What ships with the client: $VQ_RESOURCES_DIR, else the repository's resources/. Read-only,
    // never created.
    static std::filesystem::path bundle();
    // Whether the file lies inside the bundle once links and ".." are resolved (false when either
    // cannot be resolved).
    static bool isInsideBundle(const std::filesystem::path& file);
};

}
