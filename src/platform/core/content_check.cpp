/*
 * Joins a problem's parts with colons; an empty object leaves just "file: message".
 */
#include "platform/core/content_check.h"

#include "platform/core/diagnostics.h"

namespace bw {

std::string ContentError::Text() const {
    std::string s = diag::Shown(file, 400);
    if (!object.empty()) s += ": " + diag::Shown(object, 200);
    return s + ": " + diag::Shown(message, 600);
}

}  // namespace bw
