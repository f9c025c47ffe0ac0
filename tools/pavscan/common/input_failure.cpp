/*
 * Builds the message of an input failure: the prefix of its kind is joined to the detail before
 * the base class is constructed, so what() returns the whole text.
 */
#include "input_failure.h"

namespace pavscan {

const char *FailurePrefix(Failure failure)
{
    switch (failure) {
    case Failure::CannotOpen:
        return "cannot open: ";
    case Failure::NotReadable:
        return "not a readable ";
    case Failure::Truncated:
        return "truncated: ";
    case Failure::TooLarge:
        return "too large: ";
    case Failure::Refused:
        return "refused: ";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

InputFailure::InputFailure(Failure failure, const std::string &detail)
    : std::runtime_error(FailurePrefix(failure) + detail), failure_(failure)
{
}

}  // namespace pavscan
