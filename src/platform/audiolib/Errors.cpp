/*
 * Turns error codes into readable English text for showing to the user. errorText gives each code
 * its own fixed sentence. Error::text builds on it by adding the error's detail when there is one.
 */
#include "platform/audiolib/AudioLib.h"

namespace audiolib {

const char *errorText(ErrorCode code)
{
    switch (code) {
    case ErrorCode::Ok:
        return "No error";
    case ErrorCode::Memory:
        return "Out of memory";
    case ErrorCode::FileOpen:
        return "The file could not be opened";
    case ErrorCode::Driver:
        return "The sound driver failed";
    case ErrorCode::Handle:
        return "Invalid handle";
    case ErrorCode::Format:
        return "Unsupported sample format";
    case ErrorCode::Position:
        return "Invalid position";
    case ErrorCode::NotInitialised:
        return "The device is not open";
    case ErrorCode::Already:
        return "The device is already open";
    case ErrorCode::NotFile:
        return "Not a local sound file";
    case ErrorCode::IllegalType:
        return "Unsupported file type";
    case ErrorCode::IllegalParam:
        return "Invalid parameter";
    case ErrorCode::NoDevice:
        return "No such device";
    case ErrorCode::Speaker:
        return "The device has no such outputs";
    case ErrorCode::DeviceLost:
        return "The device was lost";
    case ErrorCode::NotAvailable:
        return "Not available";
    case ErrorCode::Decode:
        return "The file could not be decoded";
    case ErrorCode::Unknown:
        // Unknown, and any value outside the listed codes, falls through to the generic text
        // below.
        break;
    }
    return "Unknown error";
}

std::string Error::text() const
{
    std::string result = errorText(code);
    // For example, FileOpen with detail "a.wav: No such file" becomes "The file could not be
    // opened: a.wav: No such file".
    if (!detail.empty())
        result += ": " + detail;
    return result;
}

} // namespace audiolib
