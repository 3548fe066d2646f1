/*
 * Gives the text name of a barcode type; a value matching none of the cases falls past the switch
 * to "unknown".
 */
#include "platform/devices/MetadataObjectType.h"

namespace platform {

std::string toString(MetadataObjectType type)
{
    switch (type) {
    case MetadataObjectType::QRCode: return "qr";
    case MetadataObjectType::EAN13: return "ean13";
    case MetadataObjectType::EAN8: return "ean8";
    case MetadataObjectType::Code128: return "code128";
    case MetadataObjectType::Code39: return "code39";
    }
    return "unknown";
}

}
