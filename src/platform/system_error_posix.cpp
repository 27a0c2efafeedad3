/*
 * Leaves the wording of a reason to its error category.
 */
#include "platform/system_error.hpp"

namespace genestitch {

std::string reason_text(const std::error_code& reason) {
    return reason.message();
}

}  // namespace genestitch
