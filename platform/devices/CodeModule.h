#pragma once

#include "platform/devices/CodeDecoder.h"
#include "platform/devices/CodeImage.h"

namespace platform {

// The code reader's module entry (the symbol vq_code_module): what decodeCodes and qrCodeImage
// hand their work to.
struct CodeModule {
    std::vector<DecodedCode> (*decodeCodes)(const Image&, const Rect& normalisedRegion, const std::set<MetadataObjectType>& types);
    std::shared_ptr<const Image> (*qrCodeImage)(const std::vector<PlacedCode>& codes, Size canvas, int scale);
};

// Loads the module on first use; null when it cannot be had.
const CodeModule* codeModule();

}
