// Saying each kind of failure once an opening.
#include "OrrelanCore/Pictures/SaidOnceAnOpening.h"

namespace ulv {

bool SaidOnceAnOpening::mayYetSay(const std::string& kind, int at) {
    if (opening_ != at) {
        opening_ = at;
        kinds_.clear();
    }
    return kinds_.insert(kind).second;
}

}  // namespace ulv
