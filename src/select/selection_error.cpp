/*
 * Hands the message to std::runtime_error and stores the position, which is 0 when the caller
 * gives none.
 */
#include "select/selection_error.h"

namespace KxSel {

SelectionError::SelectionError(const std::string& message)
    : std::runtime_error(message), m_position(0) {}

SelectionError::SelectionError(const std::string& message, size_t position)
    : std::runtime_error(message), m_position(position) {}

}  // namespace KxSel
