// The error of every reader and writer of the suite's file formats: a damaged or
// unreadable file, with a message naming the file and the place.
#pragma once

#include <stdexcept>
#include <string>

namespace tamvok::formats {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tamvok::formats
