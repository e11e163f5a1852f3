// The launch flow's one fake: the launcher and the platform as a script. Every seam call is written
// down as one line of `events`; completions are answered at once from the script, or kept for the
// test to answer when `holds` names the seam.
#pragma once

#include "ZentrelKit/Flow/LaunchFlow.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace ulv::zentrel::test {

inline std::string nameOf(BoxFailure f) {
    static const char* const names[] = {"noCommand",      "commandUnavailable", "notAnswering", "noWindowInTime",
                                        "couldNotOpen",   "waitedForAnother",   "noFrontWindow", "wouldNotMove",
                                        "appQuit",        "tabNotMovedOut",     "frontNotAnswering", "ownWindowInFront"};
    return names[static_cast<int>(f)];
}

inline std::string numbers(const std::set<std::uint32_t>& set) {
    std::string s = "{";
    for (auto n : set) s += (s.size() > 1 ? "," : "") + std::to_string(n);
    return s + "}";
}

struct FakeFlowSeams {
    struct Windows {
        std::optional<std::set<std::uint32_t>> listedByApp;
        std::set<std::uint32_t> listed;
        std::set<std::uint32_t> onAnotherDesktop;
    };

    // The script.
    bool launcherOpen = true;
    int opens = 1;
    bool drawing = false;
    std::set<std::string> running;                 // bundle identifiers of running apps
    std::set<std::string> refused;                 // URLs the test-build guard refuses
    std::set<std::string> withoutIdentifier;       // URLs whose bundle has none
    Windows windows{std::set<std::uint32_t>{}, {}, {}};
    bool openFails = false;
    std::deque<NewWindowRequest> answers;          // one per ask; unreachable when they run out
    PlacerOutcome outcome = PlacerOutcome::placed;
    std::set<std::string> holds;                   // "read", "open", "place": answered by the test

    // What happened.
    std::vector<std::string> events;
    std::vector<std::string> logs;
    std::vector<LaunchFlow::Placing> placings;
    std::deque<LaunchFlow::Seams::WindowsRead> heldReads;
    std::deque<std::function<void(PlacerOutcome)>> heldPlacings;
    std::deque<std::function<void()>> later;
    int ends = 0;

    LaunchFlow::Seams seams() {
        LaunchFlow::Seams s;
        s.launcherIsOpen = [this] { return launcherOpen; };
        s.openCount = [this] { return opens; };
        s.closeLauncher = [this] {
            events.push_back("close");
            launcherOpen = false;
        };
        s.isDrawing = [this] { return drawing; };
        s.couldNot = [this](BoxFailure f, const std::string& name, const Rect& box, bool beep) {
            events.push_back("says " + nameOf(f) + " for " + name + " in " + std::to_string(int(box.minX())) +
                             (beep ? " with a beep" : ""));
        };
        s.beep = [this] { events.push_back("beep"); };
        s.placed = [this] { events.push_back("placed"); };
        s.mayOpen = [this](const std::string& url) {
            if (!refused.contains(url)) return true;
            events.push_back("beep");
            return false;
        };
        s.bundleID = [this](const std::string& url) -> std::optional<std::string> {
            if (withoutIdentifier.contains(url)) return std::nullopt;
            return "id." + stemOf(url);
        };
        s.running = [this](const std::string& id) -> std::optional<LaunchFlow::App> {
            if (!running.contains(id)) return std::nullopt;
            return LaunchFlow::App{42, id.substr(3), std::nullopt};
        };
        s.readWindows = [this](const LaunchFlow::App&, LaunchFlow::Seams::WindowsRead done) {
            events.push_back("read");
            if (holds.contains("read")) heldReads.push_back(std::move(done));
            else done(windows.listedByApp, windows.listed, windows.onAnotherDesktop);
        };
        s.open = [this](const std::string& url, bool hidden, const Rect&, LaunchFlow::Seams::Opened done) {
            events.push_back(std::string(hidden ? "open hidden " : "open ") + stemOf(url));
            if (openFails) return done(std::nullopt, std::string("it is broken"));
            done(LaunchFlow::App{43, stemOf(url), std::nullopt}, std::nullopt);
        };
        s.askForNewWindow = [this](const LaunchFlow::App&, const Rect&, std::function<void(NewWindowRequest)> done) {
            events.push_back("ask");
            auto answer = NewWindowRequest::unreachable();
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            done(answer);
        };
        s.after = [this](double seconds, std::function<void()> action) {
            events.push_back("after " + std::to_string(int(seconds * 1000)) + " ms");
            later.push_back(std::move(action));
        };
        s.place = [this](const LaunchFlow::Placing& p, std::function<void(PlacerOutcome)> done) -> std::function<void()> {
            events.push_back("place " + (p.target.existing ? "new window beside " + numbers(*p.target.existing) : "front window") +
                             " old " + numbers(p.old) + (p.launchedHidden ? " launched hidden" : "") +
                             (p.bringForwardWhenPlaced ? " brought forward" : ""));
            placings.push_back(p);
            if (holds.contains("place")) heldPlacings.push_back(std::move(done));
            else done(outcome);
            return [this] { ++ends; };
        };
        return s;
    }

    LaunchFlow::Say say() {
        return [this](const LogMessage& m) { logs.push_back(m.text()); };
    }

    // Runs the waits the flow asked for, as their times come, until none is left.
    void runLater() {
        while (!later.empty()) {
            auto action = std::move(later.front());
            later.pop_front();
            action();
        }
    }
};

}  // namespace ulv::zentrel::test
