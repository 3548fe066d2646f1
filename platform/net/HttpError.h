#pragma once

#include <string>

namespace platform {

// The transport's error object: what went wrong, and for refused replies the status and bytes.
struct HttpError {
    enum class Code {
        TimedOut,
        CannotConnectToHost,
        CannotFindHost,
        NetworkConnectionLost,
        SecureConnectionFailed,
        BadURL,
        Cancelled,
        // A reply arrived with a status outside 200 to 299.
        BadServerResponse,
        // A reply whose content type the decoder does not accept.
        UnacceptableContentType,
        // A reply body the decoder could not decode.
        CannotDecodeContent,
        // A reply body larger than the engine's limit for its kind; the transfer was stopped.
        DataLengthExceedsMaximum,
        // An upload's file is missing or unreadable.
        FileDoesNotExist,
        // A download's file could not be written or put in place.
        CannotWriteToFile,
        Unknown,
    };

    Code code = Code::Unknown;
    long status = 0;
    std::string body;
    // A short reason for people; never carries the address or the body.
    std::string description;
};

const char* httpErrorCodeName(HttpError::Code);

}
