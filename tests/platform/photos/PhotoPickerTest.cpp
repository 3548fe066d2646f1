/*
 * Fills a photo library with three images, opens a picker limited to two on it and chooses by
 * calling the collection view's delegate, as taps would. The chosen images come back through the
 * done callback once the main run loop has run.
 */
#include "platform/devices/PhotoPickerController.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

namespace {

class PhotoPickerTest : public vqtest::SandboxTest {};

TEST_F(PhotoPickerTest, RespectsItsMaximumAndHandsBackTheChosenImages)
{
    auto library = std::make_shared<platform::PhotoLibrary>();
    // The widths 10, 11 and 12 tell the images apart, so the check of the order can name the one
    // saved last.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(library->save(*platform::Image::solid(platform::Color(0, 0, 1, 1), {10.0 + i, 10})));
    auto picker = std::make_shared<platform::PhotoPickerController>(library, 2);
    picker->loadViewIfNeeded();
    ASSERT_EQ(picker->assets().size(), 3u);
    int refused = 0;
    picker->onMaximumReached = [&](int maximum) { refused = maximum; };

    auto delegate = picker->collectionView()->collectionDelegate();
    delegate->didSelectItemAtIndexPath(*picker->collectionView(), platform::ui::IndexPath::forItem(0, 0));
    delegate->didSelectItemAtIndexPath(*picker->collectionView(), platform::ui::IndexPath::forItem(2, 0));
    // Two are already chosen, so this third one is refused: the callback gets the maximum, 2, and
    // the selection stays at items 0 and 2.
    delegate->didSelectItemAtIndexPath(*picker->collectionView(), platform::ui::IndexPath::forItem(1, 0));
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(picker->selectedItems(), (std::vector<int>{0, 2}));
    EXPECT_EQ(picker->picks().size(), 2u);

    std::vector<std::shared_ptr<const platform::Image>> chosen;
    picker->onDone = [&](auto images) { chosen = std::move(images); };
    picker->done();
    // The images are read only after finishing has ended, since the callback fills them while the
    // loop runs.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !picker->isFinishing(); }));
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0]->pixelWidth(), 12);  // newest first
}

}
