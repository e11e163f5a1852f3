// The order in which a press of the shortcut asks for what the wheel lacks.
#include "OrrelanCore/Interaction/Opening.h"

namespace ulv {

Opening::Step Opening::step(bool wheelIsOpen, bool standIn, bool lineShowing, bool mayControlWindows,
                            bool mayPicture) {
    if (wheelIsOpen || standIn) return wheelIsOpen ? Step::turn : Step::open;
    if (lineShowing) return Step::bringLineForward;
    if (!mayControlWindows && !askedToControlWindows_) {
        askedToControlWindows_ = true;
        return Step::askToControlWindows;
    }
    if (mayPicture || askedForPictures_) return Step::open;
    askedForPictures_ = true;
    return Step::askForPictures;
}

}  // namespace ulv
