/*
 * Computes thumbnail positions and the grid's total size from the photo count and the screen width
 * alone, so size and positions agree as long as both get the same count.
 */
#include "classcircle/familyactive/FamilyActivePhotoGrid.h"

#include "platform/graphics/Screen.h"

#include <algorithm>

namespace vq {

namespace {

constexpr double kFamilyPhotoGap = 10;

}

double FamilyActivePhotoGrid::thumbnailSide()
{
    return (platform::Screen::main().size().width - 90) / 3;
}

int FamilyActivePhotoGrid::columnsFor(std::size_t count)
{
    return count == 4 ? 2 : 3;
}

platform::Size FamilyActivePhotoGrid::sizeWithCount(std::size_t count)
{
    // The counts are unsigned: without this return, `across - 1` would wrap to a huge number for
    // an empty grid.
    if (count == 0)
        return {};
    const double side = thumbnailSide();
    const auto columns = static_cast<std::size_t>(columnsFor(count));
    const auto across = std::min(count, columns);
    // Rounds up: five photos in three columns give (5 + 2) / 3 = 2 rows.
    const auto rows = (count + columns - 1) / columns;
    return {double(across) * side + double(across - 1) * kFamilyPhotoGap, double(rows) * side + double(rows - 1) * kFamilyPhotoGap};
}

platform::Rect FamilyActivePhotoGrid::thumbnailFrame(std::size_t index, std::size_t count)
{
    const double side = thumbnailSide();
    const auto columns = static_cast<std::size_t>(columnsFor(count));
    return {double(index % columns) * (side + kFamilyPhotoGap), double(index / columns) * (side + kFamilyPhotoGap), side, side};
}

}
