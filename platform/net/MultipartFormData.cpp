/*
 * Builds a multipart/form-data body as one growing string. Each append opens a part through
 * beginPart, which writes the boundary line and the disposition, then adds the content. The
 * boundary is fixed at construction, so the parts, the closing line and contentType all carry the
 * same one. Reading body leaves the stored parts as they are, so more can be appended afterwards.
 */
#include "platform/net/MultipartFormData.h"

#include "platform/net/QueryString.h"

#include <cstdio>
#include <random>

namespace platform {

namespace {

// Writes 16 random bytes as two hex digits each after the prefix: 9 + 32 = 41 characters, within
// the 70 that the multipart format allows.
std::string randomBoundary()
{
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    std::string boundary = "Boundary+";
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", byte(device));
        boundary += hex;
    }
    return boundary;
}

// Quoted header parameter: the quote and line breaks written as the HTML form encoding does.
std::string quotedParameter(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += "%22";
        else if (c == '\r')
            quoted += "%0D";
        else if (c == '\n')
            quoted += "%0A";
        else
            quoted += c;
    }
    return quoted + "\"";
}

// Keeps the value on one header line: "text/plain\r\nX: y" becomes "text/plainX: y".
std::string headerValueWithoutBreaks(const std::string& text)
{
    std::string value;
    for (char c : text) {
        if (c != '\r' && c != '\n')
            value += c;
    }
    return value;
}

}

MultipartFormData::MultipartFormData() : m_boundary(randomBoundary()) {}

MultipartFormData::MultipartFormData(std::string boundary) : m_boundary(std::move(boundary)) {}

void MultipartFormData::appendFields(const Json& parameters)
{
    for (const auto& [name, value] : queryPairs(parameters))
        appendField(name, value);
}

void MultipartFormData::appendField(const std::string& name, const std::string& value)
{
    beginPart("form-data; name=" + quotedParameter(name));
    // beginPart has already ended the disposition line, so this first break makes the empty line
    // that separates headers from the value.
    m_parts += "\r\n" + value + "\r\n";
}

void MultipartFormData::appendFile(const std::string& data, const std::string& name, const std::string& fileName,
                                   const std::string& mimeType)
{
    beginPart("form-data; name=" + quotedParameter(name) + "; filename=" + quotedParameter(fileName));
    m_parts += "Content-Type: " + headerValueWithoutBreaks(mimeType) + "\r\n\r\n";
    // Added by length, so zero bytes in the data survive.
    m_parts += data;
    m_parts += "\r\n";
}

void MultipartFormData::beginPart(const std::string& disposition)
{
    m_parts += "--" + m_boundary + "\r\n";
    m_parts += "Content-Disposition: " + disposition + "\r\n";
}

std::string MultipartFormData::contentType() const
{
    return "multipart/form-data; boundary=" + m_boundary;
}

std::string MultipartFormData::body() const
{
    return m_parts + "--" + m_boundary + "--\r\n";
}

}
