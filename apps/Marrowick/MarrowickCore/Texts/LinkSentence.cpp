// The link's failures in words.
#include "MarrowickCore/Texts/LinkSentence.h"

namespace ulv::marrowick::LinkSentence {

std::string of(LinkFailure failure, const std::string& appName) {
    switch (failure) {
    case LinkFailure::notReachable:
        return appName + " isn't accepting requests.";
    case LinkFailure::refused:
        return "Couldn't verify that " + appName + " belongs to the suite. Nothing was sent.";
    case LinkFailure::noAnswer:
        return "No response from " + appName + ".";
    case LinkFailure::tooLarge:
        return "The request was too large to send.";
    }
    return {};
}

}  // namespace ulv::marrowick::LinkSentence
