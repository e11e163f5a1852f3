// One Gather Windows request at a time, ended by the app's report, a final link failure or patience.
#include "MarrowickKit/Gather/GatherWindows.h"

#include "MarrowickCore/Texts/LinkSentence.h"

namespace ulv::marrowick {

GatherWindows::GatherWindows(Source source, std::shared_ptr<HubClock> clock,
                             std::function<void(const LogMessage&)> say)
    : source_(std::move(source)), clock_(std::move(clock)), say_(std::move(say)) {}

std::optional<ManagedApp> GatherWindows::gatherer() const {
    for (const auto& app : source_.catalogue) {
        if (source_.suiteApp(app) != Suite::App::gorrish)
            continue;
        const AppStatus status = source_.status(app);
        if (status.isRunning && status.understandsCommands())
            return app;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> GatherWindows::unavailable() const {
    const auto app = gatherer();
    if (!app)
        return "Turn on " + std::string(Suite::name(Suite::App::gorrish)) + " to gather windows.";
    if (source_.status(*app).missingPermission())
        return "Give " + app->name + " permission to move windows first.";
    return std::nullopt;
}

void GatherWindows::gather() {
    const auto app = gatherer();
    if (!app) {
        say_(LogMessage("Gather Windows: ", std::string(Suite::name(Suite::App::gorrish)),
                        " is not running; nothing asked"));
        return;
    }
    say_(LogMessage("Gather Windows: asked of ", app->name));
    const auto gathered = source_.status(*app).gathered;
    const std::optional<double> before = gathered ? std::optional(gathered->at) : std::nullopt;
    asked_ = Asked{app->bundleID, before};
    note_ = "Gathering\u2026";
    source_.changed();
    source_.send(ControlProtocol::Command::gather, *app, [weak = self_.weak(), app = *app](LinkResult result) {
        if (auto* self = weak.lock())
            self->replied(app, result);
    });
    clock_->after(patience, [weak = self_.weak(), app = *app, before] {
        if (auto* self = weak.lock())
            self->patienceEnded(app, before);
    });
}

void GatherWindows::replied(const ManagedApp& app, const LinkResult& result) {
    const auto* failure = std::get_if<LinkFailure>(&result);
    if (!failure || !asked_ || asked_->app != app.bundleID)
        return;
    if (*failure == LinkFailure::noAnswer) {
        // The app may still report within its patience.
        say_(LogMessage("Gather Windows: no answer yet from ", app.name, "; what it says it did is still waited for"));
        return;
    }
    asked_.reset();
    note_ = LinkSentence::of(*failure, app.name);
    source_.changed();
}

void GatherWindows::patienceEnded(const ManagedApp& app, const std::optional<double>& before) {
    if (!asked_ || asked_->app != app.bundleID || asked_->before != before)
        return;
    asked_.reset();
    note_ = "Sent the request to " + app.name + ", but received no result.";
    source_.changed();
}

void GatherWindows::statusChanged(const ManagedApp& app) {
    if (!asked_ || asked_->app != app.bundleID)
        return;
    const auto gathered = source_.status(app).gathered;
    if (!gathered || (asked_->before && *asked_->before == gathered->at))
        return;
    asked_.reset();
    note_ = gathered->summary + ".";
    say_(LogMessage("Gather Windows: ", app.name, " says what it did"));
}

}  // namespace ulv::marrowick
