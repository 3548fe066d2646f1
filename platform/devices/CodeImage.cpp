/*
 * Draws through the same loaded module as the decoder; without it the result is null.
 */
#include "platform/devices/CodeImage.h"

#include "platform/devices/CodeModule.h"

namespace platform {

std::shared_ptr<const Image> qrCodeImage(const std::vector<PlacedCode>& codes, Size canvas, int scale)
{
    const auto* module = codeModule();
    return module ? module->qrCodeImage(codes, canvas, scale) : nullptr;
}

}
