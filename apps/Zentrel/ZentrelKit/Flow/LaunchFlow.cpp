// Every callback the flow hands out holds it weakly: a flow that is gone by the time an answer comes
// does nothing with it, and lets a placer activate its app.
#include "ZentrelKit/Flow/LaunchFlow.h"

#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainThread.h"
#include "ZentrelCore/Menus/NewWindowRule.h"

#include <filesystem>

namespace ulv::zentrel {

std::string stemOf(const std::string& url) { return std::filesystem::path(url).stem().string(); }
std::string fileNameOf(const std::string& url) { return std::filesystem::path(url).filename().string(); }

namespace {

std::string nameOr(const LaunchFlow::App& app, const std::string& otherwise) {
    return app.name && !app.name->empty() ? *app.name : otherwise;
}

}  // namespace

std::shared_ptr<LaunchFlow> LaunchFlow::make(Seams seams, Say say) {
    return std::shared_ptr<LaunchFlow>(new LaunchFlow(std::move(seams), std::move(say)));
}

LaunchFlow::LaunchFlow(Seams seams, Say say) : seams_(std::move(seams)), say_(std::move(say)) {}

void LaunchFlow::say(const LogMessage& message) const {
    if (say_) say_(message);
    else Log::write(message);
}

void LaunchFlow::launch(const std::string& url, const Rect& box, const Rect& bounds) {
    MainThread::assertOn();
    if (readingFor_ && *readingFor_ == seams_.openCount()) return;
    if (!seams_.mayOpen(url)) return;
    ++launchCount_;
    Request request{url, seams_.bundleID(url), seams_.nameOf ? seams_.nameOf(url) : stemOf(url), box, bounds, launchCount_, true};
    if (request.bundleID && !queue_.ask(*request.bundleID, request)) {
        say(LogMessage(request.name, " is still being opened for an earlier box; this box waits for that"));
        seams_.closeLauncher();
        return;
    }
    start(std::move(request));
}

void LaunchFlow::start(Request request) {
    std::optional<App> app;
    if (request.bundleID) app = seams_.running(*request.bundleID);
    std::weak_ptr<LaunchFlow> weak = weak_from_this();
    if (!app) {
        if (request.fromLauncher) seams_.closeLauncher();
        seams_.open(request.url, true, request.box, [weak, request](std::optional<App> opened, std::optional<std::string> error) {
            if (auto flow = weak.lock()) flow->opened(request, std::move(opened), error, {}, true, {});
        });
        return;
    }
    const int openCount = seams_.openCount();
    if (request.fromLauncher) readingFor_ = openCount;
    seams_.readWindows(*app, [weak, request, app = *app, openCount](std::optional<WindowNumbers> listedByApp,
                                                                    WindowNumbers listed, WindowNumbers onAnotherDesktop) {
        if (auto flow = weak.lock()) flow->windowsRead(request, app, openCount, std::move(listedByApp), listed, onAnotherDesktop);
    });
}

void LaunchFlow::windowsRead(const Request& request, const App& app, int openCount,
                             std::optional<WindowNumbers> listedByApp, const WindowNumbers& listed,
                             const WindowNumbers& onAnotherDesktop) {
    const std::string name = nameOr(app, request.name);
    if (request.fromLauncher) {
        if (readingFor_ == openCount) readingFor_.reset();
        if (!seams_.launcherIsOpen() || seams_.openCount() != openCount) {
            say(LogMessage("the box was closed while ", name, "'s windows were read; nothing was opened"));
            finish(request, false, true);
            return;
        }
    }
    if (!listedByApp) {
        say(LogMessage(name, " is not answering; nothing was opened or moved"));
        if (request.fromLauncher) seams_.beep();
        else seams_.couldNot(BoxFailure::notAnswering, name, request.box, true);
        finish(request, false, true);
        return;
    }
    if (Elsewhere::asksForNewWindowHere(listedByApp->size(), onAnotherDesktop.size())) {
        say(LogMessage(name, " is open with its windows on another desktop; asking it for a new window here"));
        if (request.fromLauncher) seams_.closeLauncher();
        ask(Asking{request, app, {}, listed, 5, true});
        return;
    }
    std::weak_ptr<LaunchFlow> weak = weak_from_this();
    const auto openShown = [&] {
        seams_.open(request.url, false, request.box, [weak, request, existing = *listedByApp, listed](std::optional<App> opened,
                                                                                          std::optional<std::string> error) {
            if (auto flow = weak.lock()) flow->opened(request, std::move(opened), error, existing, false, listed);
        });
    };
    if (request.fromLauncher) {
        seams_.closeLauncher();
        openShown();
    } else if (!listedByApp->empty()) {
        ask(Asking{request, app, *listedByApp, listed, 5, true});
    } else {
        openShown();
    }
}

void LaunchFlow::opened(const Request& request, std::optional<App> app, const std::optional<std::string>& error,
                        const WindowNumbers& existing, bool launchedHidden, const WindowNumbers& old) {
    if (!app) {
        const std::string file = fileNameOf(request.url), why = error.value_or("unknown error");
        say(LogMessage("could not open ", privately(file), ": ", privately(why)));
        seams_.couldNot(BoxFailure::couldNotOpen, request.name, request.box, true);
        finish(request, false, true);
        return;
    }
    if (!existing.empty()) {
        ask(Asking{request, *app, existing, old, 5, false});
        return;
    }
    place(request, Placing{*app, request.box, request.bounds, WindowTarget::frontWindow(), {}, launchedHidden, false,
                           mayActivateFor(request)});
}

void LaunchFlow::ask(Asking asking) {
    std::weak_ptr<LaunchFlow> weak = weak_from_this();
    const App app = asking.app;
    const Rect box = asking.request.box;
    seams_.askForNewWindow(app, box, [weak, asking = std::move(asking)](NewWindowRequest answer) {
        if (auto flow = weak.lock()) flow->asked(asking, answer);
    });
}

void LaunchFlow::asked(Asking asking, const NewWindowRequest& answer) {
    const std::string name = nameOr(asking.app, "the app");
    const Request& request = asking.request;
    switch (answer.which) {
    case NewWindowRequest::Kind::pressed:
        say(LogMessage(name, " is already open; chose its \"", answer.title, "\" command"));
        place(request, Placing{asking.app, request.box, request.bounds, WindowTarget::newWindow(asking.existing),
                               asking.old, false, asking.quietly, mayActivateFor(request)});
        return;
    case NewWindowRequest::Kind::unavailable:
        say(LogMessage(name, " is already open, and its \"", answer.title,
                       "\" command cannot be chosen now (a sheet or a dialog may be up); nothing was opened or moved"));
        seams_.couldNot(BoxFailure::commandUnavailable, name, request.box, true);
        finish(request, false, true);
        return;
    case NewWindowRequest::Kind::noCommand:
        say(LogMessage(name, " is already open, and no New Window command was found in its menus; nothing was opened or moved"));
        seams_.couldNot(BoxFailure::noCommand, name, request.box, true);
        finish(request, false, true);
        return;
    case NewWindowRequest::Kind::unreachable:
        if (asking.triesLeft > 0) {
            std::weak_ptr<LaunchFlow> weak = weak_from_this();
            seams_.after(PlacerWait::askAgain, [weak, asking]() mutable {
                auto flow = weak.lock();
                if (!flow) return;
                --asking.triesLeft;
                flow->ask(std::move(asking));
            });
            return;
        }
        say(LogMessage(name, " is already open but is not answering; nothing was moved"));
        seams_.couldNot(BoxFailure::notAnswering, name, request.box, true);
        finish(request, false, true);
        return;
    }
}

void LaunchFlow::place(const Request& request, Placing placing) {
    std::weak_ptr<LaunchFlow> weak = weak_from_this();
    const App app = placing.app;
    auto end = seams_.place(placing, [weak, request, app](PlacerOutcome outcome) {
        if (auto flow = weak.lock()) flow->placedOutcome(request, app, outcome);
    });
    // A placer may end at once, before the answer is kept: its entry is then already settled.
    if (!settled_.erase(request.number)) placings_[request.number] = std::move(end);
}

void LaunchFlow::placedOutcome(const Request& request, const App& app, PlacerOutcome outcome) {
    if (!placings_.erase(request.number)) settled_.insert(request.number);
    const std::string name = nameOr(app, std::string(BoxNoticeText::unnamed));
    const auto failed = [&](BoxFailure failure) {
        seams_.couldNot(failure, name, request.box, true);
        finish(request, false, true);
    };
    switch (outcome) {
    case PlacerOutcome::placed:
        seams_.placed();
        finish(request, true, false);
        return;
    case PlacerOutcome::noWindowInTime: return failed(BoxFailure::noWindowInTime);
    case PlacerOutcome::wouldNotMove: return failed(BoxFailure::wouldNotMove);
    case PlacerOutcome::appQuit: return failed(BoxFailure::appQuit);
    case PlacerOutcome::tabNotMovedOut: return failed(BoxFailure::tabNotMovedOut);
    case PlacerOutcome::other: finish(request, false, false); return;
    }
}

void LaunchFlow::finish(const Request& request, bool placed, bool alreadySaid) {
    if (!request.bundleID) return;
    auto next = queue_.done(*request.bundleID, placed);
    switch (next.which) {
    case BoxQueue<Request>::Next::Kind::begin: {
        Request held = std::move(next.requests.front());
        held.fromLauncher = false;
        start(std::move(held));
        return;
    }
    case BoxQueue<Request>::Next::Kind::drop: {
        const auto count = next.requests.size();
        say(LogMessage(count, " box(es) that waited for it dropped: its window was not placed for the box before"));
        bool first = true;
        for (const Request& dropped : next.requests) {
            seams_.couldNot(BoxFailure::waitedForAnother, dropped.name, dropped.box, first && !alreadySaid);
            first = false;
        }
        return;
    }
    case BoxQueue<Request>::Next::Kind::nothing: return;
    }
}

std::function<bool()> LaunchFlow::mayActivateFor(const Request& request) {
    std::weak_ptr<LaunchFlow> weak = weak_from_this();
    return [weak, number = request.number] {
        auto flow = weak.lock();
        if (!flow) return true;
        return flow->launchCount_ == number && !flow->seams_.launcherIsOpen() && !flow->seams_.isDrawing();
    };
}

void LaunchFlow::endAll() {
    MainThread::assertOn();
    // Each placing's entry goes when its outcome comes back, as ever.
    const auto ends = placings_;
    for (const auto& [number, end] : ends)
        if (end) end();
}

}  // namespace ulv::zentrel
