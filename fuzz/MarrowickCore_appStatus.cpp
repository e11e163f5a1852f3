// Fuzzes the reading of an app's published status (another process's property list) into the hub's
// view of the app, and every rule the hub then applies to it.
#include "MarrowickCore/Status/AppStatus.h"
#include "MarrowickCore/Status/Plan.h"

#include "Platform/PropertyList/PropertyList.h"

#include <cstdint>
#include <cstdlib>
#include <span>

using namespace ulv;
using namespace ulv::marrowick;

namespace {

std::string sameTime(Date) { return "3:41 PM"; }

void check(const AppStatus& status) {
    if (status.protocolVersion && *status.protocolVersion < 1) std::abort();
    if (status.permissions && status.permissions->empty()) std::abort();
    if (status.screenRecording && status.screenRecording->empty()) std::abort();
    if (status.keys)
        for (const auto& entry : *status.keys)
            if (entry.app != "com.quembly.fennic.dev") std::abort();
    if (status.summary(sameTime).empty()) std::abort();
    (void)status.needsAttention();
    (void)status.missingPermission();
    for (bool on : {true, false}) {
        const auto step = Plan::setActive(on, status);
        const bool sends = step.kind == Step::Kind::send || step.kind == Step::Kind::launchThenSend;
        if (sends != step.command.has_value()) std::abort();
        if (sends && !status.understandsCommands()) std::abort();
        if (!status.isInstalled && step.kind != Step::Kind::nothing) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = PropertyList::read(std::span<const std::uint8_t>(data, size));
    if (!value || !value->asDictionary()) return 0;
    for (bool installed : {true, false})
        for (bool running : {true, false})
            check(AppStatus::read("com.quembly.fennic.dev", installed, running, *value->asDictionary()));
    return 0;
}
