// The player of a guided tour: it shows each step as a card beside the thing it talks about, waits
// for the user, asks the hub for its practice window when a step needs one, remembers where the user
// left off, ends on Escape, and tells the hub when the tour ended. At most one tour shows at a time
// in a program.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Tour/TourOutcome.h"
#include "CommonCore/Tour/TourRun.h"
#include "CommonKit/Desktop/Tour.h"
#include "CommonKit/Ui/Tour/TourLayer.h"
#include "Platform/PropertyList/Plist.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QColor>
#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

class Timer;

class TourPlayer : public Tour {
public:
    struct Seams {
        // The program's own bundle identifier; none outside a bundle.
        std::function<std::optional<std::string>()> bundleID;
        // Runs an action once after a delay in seconds on the main thread.
        std::function<Subscription(double, std::function<void()>)> after;
        // Listens for a distributed notice by name (any object), handing its user info to the handler.
        std::function<Subscription(const std::string&, std::function<void(const std::optional<Plist>&)>)> hear;
        // Posts a distributed notice by name, without object, delivered at once.
        std::function<void(const std::string&, const std::optional<Plist>&)> post;
        // Whether a hub with this bundle identifier runs.
        std::function<bool(const std::string&)> hubRuns;
        // The on-screen frame of the window numbered so, when the process that made it runs from the
        // bundle with the given identifier; none otherwise.
        std::function<std::optional<Rect>(std::uint32_t, const std::string&)> ownedFrame;
        // Escape: whether the program may watch keys pressed in other programs; a wait until it may;
        // Escape pressed while another program is in front; Escape pressed in this program (passed on
        // to it); and Escape held as a hot key, told whether this program is in front.
        std::function<bool()> mayWatchKeys;
        std::function<Subscription(std::function<void()>)> whenMayWatchKeys;
        std::function<Subscription(std::function<void()>)> escapeElsewhere;
        std::function<Subscription(std::function<void()>)> escapeHere;
        std::function<Subscription(std::function<void(bool inFront)>)> holdEscape;
        // What the tour's layer is made with.
        std::function<TourLayer::Seams()> layer;

        static Seams live();
    };

    // The target name that means the hub's practice window.
    static constexpr const char* practiceWindow = "practice-window";

    // The tour that shows in this program, none when none does.
    static TourPlayer* showing();
    // The bundle identifier of the hub of this program's own flavor.
    static const std::string& ownHub();
    // The application's icon as the tour's cards show it; none without a widgets application or an
    // icon of its own.
    static std::optional<QImage> appIcon();

    // A tour whose steps are made afresh at each play. `store` must outlive the tour.
    TourPlayer(std::function<std::vector<TourStep>()> makingSteps, QColor accent, std::optional<QImage> icon,
               std::string name, SettingsStore& store, Seams seams = Seams::live());
    ~TourPlayer() override;

    // What the app tells the tour; each has a default that does nothing or says no.
    std::function<std::optional<Rect>(const std::string& target)> anchor;
    std::function<bool(const std::string& event)> alreadyHappened;
    std::function<void(const std::string& target)> reveal;
    std::function<void(const std::string& action)> run;
    std::function<bool()> escapeIsTheApps;
    std::function<void(TourOutcome)> onEnd;

    // The hub the tour's notices go to; starts as `ownHub()`.
    std::string hub;

    void play() override;
    bool isShowing() const override { return progress_.has_value(); }

    // The user did, or undid, what the current step waits for.
    void did(const std::string& event);
    void undid(const std::string& event);
    // The card's main button was pressed.
    void pressButton();
    // Whether a point of the screen lies on the card while it shows.
    bool covers(Point point) const;
    // What the settings window's "Show Me" does: ask a running hub to queue the tour, else play it.
    void playFromLink();

    const std::vector<TourStep>& steps() const { return steps_; }
    std::optional<std::int64_t> stepIndex() const;
    std::optional<std::uint32_t> practiceNumber() const { return practiceNumber_; }
    std::int64_t generation() const { return generation_; }
    TourLayer* layer() const { return layer_.get(); }

private:
    void showCurrentStep();
    void show(const TourCard& card, const std::string& target);
    void end(TourOutcome outcome);
    std::optional<Rect> frameOf(const std::string& target) const;
    std::vector<Rect> otherTargetFrames(const std::string& besides) const;
    void watchEscape();
    void watchEscapeElsewhere();
    void stopWatchingEscape();
    void askForPracticeWindow();
    void answered(const std::optional<Plist>& userInfo);
    void leavePracticeStep();
    void stopPracticeWait();
    void bringPracticeForward();
    void closePracticeWindow();
    Plist pidInfo() const;

    std::function<std::vector<TourStep>()> makeSteps_;
    QColor accent_;
    std::optional<QImage> icon_;
    Seams seams_;
    std::vector<TourStep> steps_;
    std::optional<TourRun> progress_;
    std::unique_ptr<TourLayer> layer_;
    std::unique_ptr<Timer> follow_;
    std::vector<Subscription> escape_;
    Subscription escapeKey_;
    Subscription hearingPractice_;
    Subscription practiceTimeout_;
    Subscription celebration_;
    std::optional<std::uint32_t> practiceNumber_;
    bool askedForPractice_ = false;
    std::int64_t generation_ = 0;
    WeakSelf<TourPlayer> self_{this};
};

}  // namespace ulv
