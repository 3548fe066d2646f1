#pragma once

#include "platform/json/Json.h"

#include <string>

namespace platform {

// A "multipart/form-data" body: text fields and file parts, between a boundary made at random
// for each body. Names, file names and content types go into the part headers escaped, so they
// cannot end a header or start another.
class MultipartFormData {
public:
    MultipartFormData();
    explicit MultipartFormData(std::string boundary);

    // One text field per pair of the parameters (nested as in a query: "key[sub]", "key[]").
    void appendFields(const Json& parameters);
    void appendField(const std::string& name, const std::string& value);
    void appendFile(const std::string& data, const std::string& name, const std::string& fileName,
                    const std::string& mimeType);

    const std::string& boundary() const { return m_boundary; }
    // "multipart/form-data; boundary=..."
    std::string contentType() const;
    // The parts so far and the closing boundary.
    std::string body() const;

private:
    void beginPart(const std::string& disposition);

    std::string m_boundary;
    std::string m_parts;
};

}
