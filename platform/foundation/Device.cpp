/*
 * Keeps a device identifier in a preferences file and a system version in memory, both behind one
 * mutex. The identifier is read from the file at each call, and a new one is made and stored when
 * the file gives no well-formed UUID.
 */
#include "platform/foundation/Device.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <random>

namespace platform {

namespace {

constexpr const char* kIdentifierFile = "DeviceIdentifier";

// Accepts the 8-4-4-4-12 layout, with hex digits in either case.
bool isUuid(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

std::string randomUuid()
{
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char bytes[16];
    for (auto& b : bytes)
        b = static_cast<unsigned char>(byte(device));
    // Marks a version 4 (random) UUID: the high half of byte 6 becomes 4, so 0xAB turns into 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits become 10, the standard variant: 0xFF turns into 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
        bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
        bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}

Device& Device::currentDevice()
{
    static Device device;
    return device;
}

std::string Device::identifierForVendor()
{
    // Held from read to write, so two threads that find no file cannot make different identifiers.
    std::lock_guard lock(m_mutex);
    auto file = Sandbox::preferences() / kIdentifierFile;
    if (auto stored = files::read(file)) {
        std::string text = *stored;
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == ' '; }), text.end());
        if (isUuid(text))
            return text;
    }
    std::string identifier = randomUuid();
    files::writeAtomically(file, identifier + "\n");
    return identifier;
}

std::string Device::systemVersion() const
{
    std::lock_guard lock(m_mutex);
    return m_systemVersion;
}

void Device::setSystemVersion(std::string version)
{
    std::lock_guard lock(m_mutex);
    m_systemVersion = std::move(version);
}

}
