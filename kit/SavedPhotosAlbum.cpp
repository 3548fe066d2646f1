/*
 * Saves images through one process-wide library pointer that setLibrary can swap at run time; the
 * mutex guards that pointer, not the saving.
 */
#include "kit/SavedPhotosAlbum.h"


#include <mutex>

namespace vq {

namespace {

std::mutex& libraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<platform::PhotoLibrary>& chosenLibrary()
{
    static std::shared_ptr<platform::PhotoLibrary> library;
    return library;
}

}

void SavedPhotosAlbum::setLibrary(std::shared_ptr<platform::PhotoLibrary> library)
{
    std::lock_guard lock(libraryMutex());
    chosenLibrary() = std::move(library);
}

std::shared_ptr<platform::PhotoLibrary> SavedPhotosAlbum::library()
{
    std::lock_guard lock(libraryMutex());
    // The fallback is made anew for each call and never stored, so a null setLibrary brings it
    // back.
    return chosenLibrary() ? chosenLibrary() : std::make_shared<platform::PhotoLibrary>();
}

bool SavedPhotosAlbum::writeImage(const std::shared_ptr<const platform::Image>& image)
{
    return image && library()->save(*image).has_value();
}

}
