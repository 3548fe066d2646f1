/*
 * Forwards code searches to a module loaded by name.
 */
#include "platform/devices/CodeDecoder.h"

#include "platform/devices/CodeModule.h"
#include "platform/foundation/LoadableModule.h"

namespace platform {

const CodeModule* codeModule()
{
    // The cast is unchecked: the library's symbol must be a CodeModule laid out exactly as this
    // program declares it.
    return static_cast<const CodeModule*>(loadModuleEntry("libvaxiqo-codes.so", "vq_code_module"));
}

// Without the module no code is found.
std::vector<DecodedCode> decodeCodes(const Image& image, const Rect& normalisedRegion,
                                     const std::set<MetadataObjectType>& types)
{
    const auto* module = codeModule();
    return module ? module->decodeCodes(image, normalisedRegion, types) : std::vector<DecodedCode>{};
}

}
