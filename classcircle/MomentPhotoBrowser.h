#pragma once

#include "classcircle/ClassNewsCellDelegate.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// Where the browser starts for a tapped index among the pictures actually loaded: never past
// them; none when nothing loaded or the index is negative.
std::optional<std::size_t> momentPhotoBrowserIndex(long tapped, std::size_t loaded);

// Opens the photo browser on a moment's pictures (addresses, or images of an outbox post) at the
// tapped one, each photo growing out of its view in the photo area and carrying its image id and
// `label` (the kind whose saving is a right; none for no check).
void showMomentPhotoBrowser(const std::vector<MomentPicture>& pictures, long clickWhich, std::optional<std::string> label,
                            const std::shared_ptr<platform::ui::View>& area, const std::vector<MomentPhoto>& imageMd5);

}
