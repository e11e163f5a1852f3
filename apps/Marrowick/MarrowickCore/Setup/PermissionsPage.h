// The setup window's permissions page: what each need's row says, what its button does, what to
// announce when a permission arrives, and the hub window's one-line summary of permissions.
#pragma once

#include "CommonCore/Protocol/ControlProtocol.h"
#include "MarrowickCore/Setup/SuiteSetup.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ulv::marrowick {

class PermissionsPage {
public:
    struct Row {
        std::string state;
        std::optional<std::string> button;  // none when the row has no button
        std::string spoken;
        friend bool operator==(const Row&, const Row&) = default;
    };

    struct Action {
        enum class Kind { ask, restart };
        Kind kind = Kind::ask;
        std::optional<ControlProtocol::Command> command;  // for `ask`

        static Action ask(ControlProtocol::Command command) { return {Kind::ask, command}; }
        static Action restart() { return {Kind::restart, std::nullopt}; }
        friend bool operator==(const Action&, const Action&) = default;
    };

    struct Line {
        std::string text;
        bool isWarning = false;
        friend bool operator==(const Line&, const Line&) = default;
    };

    explicit PermissionsPage(std::vector<SuiteSetup::Need> needs = {}) : needs_(std::move(needs)) {}

    const std::vector<SuiteSetup::Need>& needs() const { return needs_; }
    // The apps asked for Screen Recording from this page, or that said they asked.
    const std::set<Suite::App>& asked() const { return asked_; }
    std::vector<SuiteSetup::Need> needed() const;   // Accessibility, in order
    std::vector<SuiteSetup::Need> offered() const;  // Screen Recording, in order

    SuiteSetup::Step step(const SuiteSetup::Need& need, SuiteSetup::Tick tick) const;
    Row row(const SuiteSetup::Need& need, SuiteSetup::Tick tick) const;
    Action press(const SuiteSetup::Need& need, SuiteSetup::Tick tick);
    // Each grant once; the first drawing of the page announces nothing.
    std::optional<std::string> announcement(const SuiteSetup::Need& need, SuiteSetup::Tick tick, bool firstDrawing);
    void saidItAsked(Suite::App app) { asked_.insert(app); }
    void restarted(Suite::App app) { asked_.erase(app); }

    static std::string restartLine(Suite::App app);
    // The Screen Recording need to offer a restart for, when the app says it asked.
    static std::optional<SuiteSetup::Need> restartOffered(std::optional<Suite::App> app,
                                                          const std::optional<std::string>& screenRecording);
    static std::optional<Line> line(const std::vector<SuiteSetup::Need>& lacking,
                                    const std::vector<SuiteSetup::Need>& offered);

    friend bool operator==(const PermissionsPage&, const PermissionsPage&) = default;

private:
    std::vector<SuiteSetup::Need> needs_;
    std::set<Suite::App> asked_;
    std::set<SuiteSetup::Need> given_;
};

}  // namespace ulv::marrowick
