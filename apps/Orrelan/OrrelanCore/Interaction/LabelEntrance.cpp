// The label's wait for the wheel to come to rest.
#include "OrrelanCore/Interaction/LabelEntrance.h"

namespace ulv {

bool LabelEntrance::changes(const Words& to, bool moving) {
    if (!moving && shown_ == to) return false;
    shown_ = to;
    isWaiting_ = true;
    return true;
}

bool LabelEntrance::arrives(bool atRest, bool stepping) {
    if (!isWaiting_ || !atRest || stepping) return false;
    isWaiting_ = false;
    return true;
}

void LabelEntrance::forget() {
    shown_.reset();
    isWaiting_ = false;
}

}  // namespace ulv
