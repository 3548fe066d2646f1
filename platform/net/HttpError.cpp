/*
 * Maps an error code to a fixed English phrase with a single switch that keeps no state.
 */
#include "platform/net/HttpError.h"

namespace platform {

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char* httpErrorCodeName(HttpError::Code code)
{
    // With no default label, a compiler that checks enum switches can warn about an enumerator
    // that has no case.
    switch (code) {
    case HttpError::Code::TimedOut: return "timed out";
    case HttpError::Code::CannotConnectToHost: return "cannot connect to host";
    case HttpError::Code::CannotFindHost: return "cannot find host";
    case HttpError::Code::NetworkConnectionLost: return "network connection lost";
    case HttpError::Code::SecureConnectionFailed: return "secure connection failed";
    case HttpError::Code::BadURL: return "bad URL";
    case HttpError::Code::Cancelled: return "cancelled";
    case HttpError::Code::BadServerResponse: return "bad server response";
    case HttpError::Code::UnacceptableContentType: return "unacceptable content type";
    case HttpError::Code::CannotDecodeContent: return "cannot decode content";
    case HttpError::Code::DataLengthExceedsMaximum: return "data length exceeds maximum";
    case HttpError::Code::FileDoesNotExist: return "file does not exist";
    case HttpError::Code::CannotWriteToFile: return "cannot write to file";
    case HttpError::Code::Unknown: break;
    }
    // Unknown and values outside the enumerators end here, so the result is never null.
    return "unknown";
}

}
