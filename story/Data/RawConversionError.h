#pragma once

#include <stdexcept>
#include <string>

namespace ZLTData {

/// An authoring row that cannot become a document record; the message names the row.
class RawConversionError : public std::runtime_error {
public:
    explicit RawConversionError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace ZLTData
