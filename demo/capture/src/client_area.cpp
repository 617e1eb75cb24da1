/*
 * Maps each grab failure to the exact line the demo prints before exiting.
 */
#include "capture/client_area.h"

namespace plink {

std::string_view GrabFailureMessage(GrabFailure failure) {
    switch (failure) {
        case GrabFailure::None: return {};
        case GrabFailure::BitmapNotCreated: return "hbmScreen == NULL\nExiting.\n";
        case GrabFailure::BitmapNotSelected: return "Couldn't SelectObject()\nExiting.\n";
        case GrabFailure::CopyFailed: return "Screen to Compat Blt Failed\nExiting.\n";
    }
    // This is reached only for a value outside the enumeration, which then gets no message.
    return {};
}

}  // namespace plink
