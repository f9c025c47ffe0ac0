// Why pavscan cannot read an input, in the same kinds and words for both builds:
// "pavscan: FILE: too large: ..." reads alike whichever build wrote it.
#pragma once

#include <stdexcept>
#include <string>

namespace pavscan {

enum class Failure { CannotOpen, NotReadable, Truncated, TooLarge, Refused };

// What a message of the kind begins with: "cannot open: ", "not a readable ", ...
const char *FailurePrefix(Failure failure);

// what() is the kind's prefix and then `detail`, worded for the line
// "pavscan: FILE: <what()>": e.g. Truncated, "the stream ends at 1.20 s of its stated 3.00 s".
// NotReadable's detail begins with what was not readable: "picture: it has no pixel format".
class InputFailure : public std::runtime_error {
public:
    InputFailure(Failure failure, const std::string &detail);
    Failure failure() const { return failure_; }

private:
    Failure failure_;
};

}  // namespace pavscan
