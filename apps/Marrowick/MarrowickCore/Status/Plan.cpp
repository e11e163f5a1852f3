// The switching plan.
#include "MarrowickCore/Status/Plan.h"

namespace ulv::marrowick::Plan {

Step setActive(bool on, const AppStatus& status) {
    using ControlProtocol::Command;
    if (!status.isInstalled) return Step::nothing();
    if (status.isRunning) {
        if (!status.understandsCommands()) return Step::nothing();
        return Step::send(on ? Command::enable : Command::disable);
    }
    if (!on) return Step::nothing();
    if (status.enabled == false && status.understandsCommands()) return Step::launchThenSend(Command::enable);
    return Step::launch();
}

}  // namespace ulv::marrowick::Plan
