#pragma once

#include <optional>
#include <string>

namespace platform {

// The machine-readable codes a capture session can report.
enum class MetadataObjectType { QRCode, EAN13, EAN8, Code128, Code39 };

std::string toString(MetadataObjectType type);

}
