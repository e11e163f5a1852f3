// The roll-up engine: every rolled-up window with the strip that stands in its place, the windows
// on their way to being rolled up, the record of them on disk and what is said of them to the other
// apps; rolling a window up, down, and every window back at quit. Everything outside the engine is
// reached through its seams, so that the engine runs without the desktop in tests.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "CommonCore/Geometry/ListedWindow.h"
#include "CommonCore/Log/LogMessage.h"
#include "Platform/Desktop/AXTypes.h"
#include "Platform/PropertyList/Date.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"
#include "ShadingCore/Life/ShadeLife.h"
#include "ShadingCore/Record/ParkedRecord.h"
#include "ShadingKit/Access/HideLook.h"
#include "ShadingKit/Boards/HeldByBoards.h"
#include "ShadingKit/Orphans/Orphans.h"
#include "ShadingCore/Decide/ClickAction.h"
#include "ShadingKit/Engine/TriggerSeams.h"
#include "ShadingKit/Said/StripsSaid.h"
#include "ShadingKit/Strip/StripPanel.h"

#include <QColor>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ulv {

class AwakeTimer;
class SerialQueue;
class ShadeDesk;
class ShadeWindow;
class ShadedRecord;

template <typename Entry>
class ShadeWatch;
namespace ShadeWatching {
struct AppObserver;
}

class Shader {
public:
    // What follows a roll-down.
    enum class AfterUnshading { close, minimize };

    // An ask to roll a window down.
    struct UnshadeAsk {
        bool activate = false;  // bring the window forward once it is back
        bool quiet = false;     // no beep when it cannot be brought back
        std::optional<AfterUnshading> after;
        friend bool operator==(const UnshadeAsk&, const UnshadeAsk&) = default;
    };

    // The window as the probe read it, before it was hidden; none when it could not be read.
    struct Before {
        Point from;   // its top-left corner
        Point spot;   // where it is to be parked
        Size size;
        std::optional<std::string> title;
    };

    using Work = std::function<void()>;

    struct Seams {
        std::shared_ptr<ShadedRecord> record;
        std::shared_ptr<ShadeDesk> desk;
        std::function<bool()> hasAccess;
        std::function<std::vector<Rect>()> displays;  // the main display first
        std::function<void(Work)> read;               // on the read queue, in order
        std::function<void(Work)> backOnMain;
        std::function<void(const std::string& name, const std::string& text)> announce;
        std::function<void()> beep;
        std::function<void(double seconds, Work)> after;  // on the main thread, later
        bool showsStrips = true;                          // strips are made either way
        // A shown strip waits out of sight for the next window rolled up, so that the window manager
        // has taken it on before it is needed (only where strips show).
        bool keepsASpareStrip = false;
        std::function<bool()> hidesInDock;
        // The window's title-bar colour, given on the main thread (none when it could not be read).
        std::function<void(std::uint32_t window, std::function<void(std::optional<QColor>)>)> titleBarColour;
        // Whether windows may be captured for their colour: any client may read the X screen.
        std::function<bool()> mayCapture;
        // The window server's on-screen windows, front to back, desktop elements left out.
        std::function<std::vector<ListedWindow>()> listed;
        // Whether a window of the server's is shown on the current desktop (or on all of them).
        std::function<bool(std::uint32_t window)> shownHere;
        // Waits until the read queue has run what is queued, or the time runs out; true when it did.
        std::function<bool(double seconds)> drainRead;
        // Observes a notice of the other apps by name, for as long as the subscription is kept.
        std::function<Subscription(const std::string& name, std::function<void()>)> hear;
        // The log, under the part "Shading".
        std::function<void(const LogMessage&)> say;
        // What the triggers, requests and clicks ask of the desktop.
        TriggerSeams triggers;
        // The windows the boards app holds (no notices without a center), the observers of other apps'
        // windows (none: each window is looked at alone every 5 s), the wall clock, the processes the
        // engine may act on, and a process's end and the displays' changes, each followed until the
        // given closure or the subscription ends.
        HeldByBoards::Seams boards;
        std::function<std::shared_ptr<ShadeWatching::AppObserver>(
            std::int32_t pid, std::function<void(const AXUIElement&, std::string_view)> callback)>
            observe;
        std::function<Date()> now;
        std::function<bool(std::int32_t pid)> allows;
        std::function<std::function<void()>(std::int32_t pid, std::function<void()> ended)> whenEnds;
        std::function<Subscription(std::function<void()> changed)> displayChanges;

        static Seams live();
    };

    // One rolled-up window.
    class Entry {
    public:
        std::uint64_t id = 0;
        std::shared_ptr<ShadeWindow> window;
        std::int32_t pid = 0;
        std::string appName;  // empty when its process was not found
        Size size;
        Point originalPosition;
        Point parkedPosition;
        std::int64_t reparkAttempts = 0;
        using Strip = std::unique_ptr<StripPanel, void (*)(StripPanel*)>;
        Strip strip{nullptr, nullptr};
        std::optional<std::uint32_t> windowID;
        std::optional<double> appLaunchTime;  // seconds since 1970
        std::optional<std::string> bundleID;  // the program's identity, as the record keeps it
        Date shadedAt;
        Date skipUntil;
        bool reportedUnreachable = false;
        bool saidElementRemade = false;
        bool inDock = false;
        std::string tintNote;
        ShadeLife<UnshadeAsk> life;
    };

    // The read queue every shader shares, made on first use; stopped with the program's life,
    // after its main loop.
    static SerialQueue& readQueue();
    static void stopReadQueue();

    explicit Shader(Seams seams);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // The shortest time between two answers to the other apps' asks for the strips.
    static constexpr double answerAsksAtMostEvery = 0.25;

    // Starts the once-a-second tick and hearing the other apps' ask for the strips, once; the tick
    // runs at once too. Main thread.
    void start();
    void tick();

    // Main thread, all of them; each returns at once and goes on through the seams.
    void shade(std::shared_ptr<ShadeWindow> window, bool quiet);
    void shadeLive(const AXUIElement& window, bool quiet);
    void unshade(const std::shared_ptr<Entry>& entry, bool activate, bool quiet, std::optional<AfterUnshading> after);
    // One of this app's own windows rolled down when it is rolled up; whether it was.
    bool bringBack(QWidget* own);
    // Every window back: one after another through `unshade`, or, quitting, all of them now and
    // before this returns, after which no roll-up still on its way goes on.
    void bringAllBack(bool quitting);

    // Takes an entry away without putting its window back.
    void drop(const std::shared_ptr<Entry>& entry);
    void saveRecord();

    StripPanel* strip(std::uint32_t numbered) const;
    std::vector<StripsSaid::Strip> stripsToSay() const;

    const std::vector<std::shared_ptr<Entry>>& entries() const { return entries_; }
    const std::vector<std::shared_ptr<ShadeWindow>>& pending() const { return pending_; }
    std::int64_t tickCount() const { return tickCount_; }
    StripsSaid& said() { return said_; }
    bool isQuitting() const { return quitting_->load(); }

    // Set by the feature.
    bool matchTitleBarColour = true;
    bool allOnItsWay = false;
    std::function<void()> onWantsScreenRecording;
    std::function<void()> onParkedChanged;
    std::function<void()> showSettings = [] {};
    std::function<void(std::uint32_t)> withdrawFromGestures = [](std::uint32_t) {};
    std::function<void(const std::string&)> tellTour = [](const std::string&) {};
    std::function<void(bool)> onAccessChecked;
    // The entry whose strip was pressed last.
    std::weak_ptr<Entry> pressedStrip;

    // Triggers and requests. Main thread.
    // The front window rolled up or down: by its shortcut (which after a press on a strip rolls that
    // strip's window down) or by the menu.
    void toggleFront(bool byShortcut);
    // Every window of the desktop rolled up, or, when any is rolled up, every one down.
    void toggleAll();
    // Another app asks for the window with this number to be rolled up.
    void shadeAsked(std::uint32_t window);
    // Rolled down when it is rolled up, else rolled up.
    void toggle(const std::shared_ptr<ShadeWindow>& window);
    // Brings into being what hears other apps' requests, strip moves and what forgets the strip
    // pressed last; the feature calls it at launch, once.
    void touchTriggers();
    // Command-M is held exactly while a strip is the one pressed last.
    void updateMinimizeKey();
    void forgetPressedStrip();
    void minimizePressedStrip();
    // Whether Command-M is held now (taken, or tried and refused).
    bool holdsMinimizeKey() const { return static_cast<bool>(minimizeKey_); }
    bool takesShadeRequests() const { return shadeAsks_ && shadeAsks_->isListening(); }
    // What a previous run left parked, and the windows the boards app holds.
    Orphans& orphaned() { return *orphaned_; }
    const HeldByBoards& heldByBoards() const { return *heldByBoards_; }

    // Clicks on title bars and strips.
    using ClickAction = ClickActionOf<AXUIElement>;
    // On the click watcher's thread: what a left press at the point (screen coordinates, top-left)
    // means; none when it means nothing here. `window` is the window the event names under the
    // pointer; `canShade` whether trigger clicks on title bars count and this is one.
    std::optional<ClickAction> decideClick(Point at, std::optional<std::uint32_t> window, bool canShade) const;
    // Main thread: carries a decision out at the release.
    void perform(const ClickAction& action);

    // What the read queue found of a window to be rolled up, and what hiding it did.
    struct Probed;
    struct Hidden;
    struct ColourWait;
    struct Rolling;

    // The strip waiting out of sight for the next roll-up; none while there is none. Whether one is
    // readied after each roll-up.
    const StripPanel* spareStrip() const { return spare_.get(); }
    bool readiesSpareStrips() const { return seams_.keepsASpareStrip && sparesWanted_ && !sparesRefused_; }

private:

    // Rolling up, step by step (each on the main thread).
    void settleLook(const std::shared_ptr<Rolling>& rolling, const Probed& looked);
    void colourIn(const std::shared_ptr<Rolling>& rolling, std::optional<QColor> colour);
    void settleProbe(const std::shared_ptr<Rolling>& rolling, const Probed& probed);
    StripPanel* readyStrip(const ShadeWindow& window) const;
    void placeStrip(const ShadeWindow& window, const Probed& looked, const std::vector<Rect>& displays);
    void showStrip(const Rolling& rolling, const std::optional<QColor>& colour);
    void keepASpareStrip();
    void checkSpareStrip();
    std::shared_ptr<ColourWait> captureColour(std::uint32_t window);
    void lateTint(const std::shared_ptr<ShadeWindow>& window, const std::optional<QColor>& colour);
    void prepareHiding(const std::shared_ptr<ShadeWindow>& window, const Probed& probed,
                       std::optional<QColor> colour, const std::vector<Rect>& displays);
    void makeEntry(const std::shared_ptr<ShadeWindow>& window, const Probed& probed, std::optional<QColor> colour,
                   const std::optional<Before>& before, bool intoDock, const std::vector<Rect>& displays);
    std::shared_ptr<Entry> newEntry(const std::shared_ptr<ShadeWindow>& window, const Probed& probed,
                                    const std::optional<QColor>& colour, const Before& before, bool intoDock,
                                    Entry::Strip strip);
    // The passing on of the app's focus, to run on the read queue before its window is hidden.
    Work passFocusOn(const std::shared_ptr<Entry>& entry, const Probed& probed, const std::vector<Rect>& displays);
    void finishHiding(std::uint64_t id, const Hidden& hidden);
    void buttonPressed(const std::shared_ptr<Entry>& entry, StripPanel::Button button);

    // Rolling down.
    Point target(const Entry& entry, const std::vector<Rect>& displays) const;
    bool endUnshading(const std::shared_ptr<Entry>& entry, bool ok, bool activate, bool quiet, Point at);
    void remove(const std::shared_ptr<Entry>& entry);

    std::shared_ptr<Entry> find(std::uint64_t id) const;
    bool isPending(const ShadeWindow& window) const;
    void leavePending(const ShadeWindow& window);
    ParkedRecord recordOf(const Entry& entry) const;

    Seams seams_;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::int64_t tickCount_ = 0;
    std::vector<std::shared_ptr<ShadeWindow>> pending_;
    std::vector<std::pair<std::shared_ptr<ShadeWindow>, QColor>> lateTints_;
    // Strips made (or the spare taken) as their windows are asked for, until their entries take them:
    // placed once the window's look is in, and shown where strips show once its colour is.
    std::vector<std::pair<std::shared_ptr<ShadeWindow>, Entry::Strip>> readyStrips_;
    // Shown out of sight and shaped to nothing, once a window has been parked out of sight: a strip
    // made and shown at the roll-up would wait for the window manager to take it on. Nothing of it
    // shows wherever it waits, a change of the displays included, until it comes in.
    Entry::Strip spare_{nullptr, nullptr};
    std::vector<Rect> spareDisplays_;  // the displays it was placed beyond
    bool sparesWanted_ = false;   // a window has been parked out of sight
    int sparesInSight_ = 0;       // spares the window manager brought into sight, one after the other
    bool sparesRefused_ = false;  // and so many that no more are readied
    std::unique_ptr<AwakeTimer> timer_;
    StripsSaid said_;
    Subscription shadedAsks_;
    // Another app's ask for the strips: answered at once, and then at most once an interval.
    void askedForStrips();
    bool answeredAskLately_ = false;
    bool askWaiting_ = false;
    // Windows left parked, watching rolled-up windows, app ends and display changes.
    void makeUpkeep();
    void startUpkeep();
    void tickUpkeep();
    void followApp(std::int32_t pid);
    void appEnded(std::int32_t pid);
    std::unique_ptr<Orphans> orphaned_;
    std::unique_ptr<HeldByBoards> heldByBoards_;
    std::unique_ptr<ShadeWatch<Entry>> watch_;
    std::map<std::int32_t, std::function<void()>> appEnds_;  // the apps of rolled-up windows, and how to stop following each
    Subscription displayChanges_;
    // Triggers and requests.
    void stripMoved(QWidget* window);
    void shadeListed(const std::vector<AXUIElement>& kept, const std::vector<std::shared_ptr<ShadeWindow>>& own,
                     std::size_t named);
    std::unique_ptr<ShadeAsks> shadeAsks_;
    Subscription stripMoves_;
    Subscription pressForgetting_;
    Subscription minimizeKey_;
    std::uint64_t saveAfterMoves_ = 0;  // the generation of the save pending after strip moves
    bool saveAfterRead_ = false;        // a save waits for the previous run's record
    bool upkeepStarted_ = false;
    std::uint64_t lastID_ = 0;
    // Set once quitting has begun; read on the read queue too.
    std::shared_ptr<std::atomic<bool>> quitting_ = std::make_shared<std::atomic<bool>>(false);
    WeakSelf<Shader> self_{this};

public:
    // The window work that window access calls.
    struct Minimized {
        AXUIElement element;
        std::optional<std::uint32_t> number;  // to find the window again when its element went stale
        Point point;
        std::int32_t pid = 0;
    };
    struct Restored {
        bool restored = false;  // no longer minimized
        AXUIElement element;    // a fresh one when the old one went stale
    };

    // The same order as asked. Waits, polling every 50 ms, at most 1.5 s and 0.3 s more per
    // minimized window (4 s in all); halfway, when none has come out for 0.5 s, asks those still
    // minimized once more.
    static std::vector<Restored> restoreMinimized(const std::vector<Minimized>& windows);
    // Sets the position and reads it back: true at the target within 2 points, or anywhere in
    // sight on the displays; false when it cannot be set or read back.
    static bool moveGuarded(const AXUIElement& window, Point to, Size size, const std::vector<Rect>& displays);
    static void closeOrMinimize(AfterUnshading after, const AXUIElement& window);
    // The application's "AXWindows"; empty when it cannot be read or is no list of windows.
    static std::vector<AXUIElement> appWindows(const AXUIElement& application);
};

}  // namespace ulv
