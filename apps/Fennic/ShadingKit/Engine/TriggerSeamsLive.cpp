// The triggers' seams on the desktop: Accessibility over X11 for other apps' windows, the toolkit for
// this app's own, raw input and the workspace for what forgets the strip pressed last.
#include "ShadingKit/Engine/TriggerSeams.h"

#include "ShadingKit/Access/LiveShadeWindow.h"
#include "ShadingKit/Access/OwnShadeWindow.h"
#include "ShadingKit/Boards/BoardsApp.h"
#include "ShadingKit/Click/UnderClick.h"
#include "ShadingKit/Strip/StripPanel.h"

#include "CommonKit/Desktop/AXRead.h"
#include "CommonKit/Desktop/AXWindows.h"
#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Notices/Workspace.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/Accessibility.h"
#include "Platform/Input/RawInput.h"
#include "WindowSharedKit/Finder/WindowFinder.h"
#include "WindowSharedKit/Overlay/Overlay.h"
#include "WindowSharedKit/Scope/TestScope.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <tuple>

namespace ulv {

namespace {

// Other apps' windows are asked for with this messaging time-out by the requests and the all-windows
// press.
constexpr float windowsPatience = 1.0f;
constexpr std::int64_t mKeyCode = 46;
// A press whose place is not known is looked at again this long after (milliseconds), when a strip
// it reached has surely had it from the toolkit.
constexpr int stripTakesItsPress = 300;

// Moves of this app's top-level windows, as the toolkit delivers them.
class MoveFilter : public QObject {
public:
    explicit MoveFilter(std::function<void(QWidget*)> moved) : moved_(std::move(moved)) { qApp->installEventFilter(this); }
    ~MoveFilter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Move && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow()) moved_(widget);
        }
        return false;
    }

private:
    std::function<void(QWidget*)> moved_;
};

}  // namespace

TriggerSeams TriggerSeams::live() {
    TriggerSeams s;
    s.frontmostPID = []() -> std::optional<std::int32_t> {
        const auto app = AXRead::element(AX::createSystemWide(), AXAttribute::focusedApplication);
        std::int32_t pid = 0;
        if (!app || AX::getPid(*app, pid) != AXError::success || pid <= 0) return std::nullopt;
        return pid;
    };
    s.isActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    s.keyWindow = []() -> QWidget* { return QApplication::activeWindow(); };
    s.ownWindow = [](std::uint32_t number) -> std::shared_ptr<ShadeWindow> {
        auto found = OwnShadeWindow::find(number);
        if (!found) return nullptr;
        return std::make_shared<OwnShadeWindow>(std::move(*found));
    };
    s.ownWindowOf = [own = s.ownWindow](QWidget* window) -> std::shared_ptr<ShadeWindow> {
        if (!window) return nullptr;
        const auto number = OwnShadeWindow(window).number();
        if (!number) return nullptr;
        auto found = own(*number);
        // Only the window asked about, not another one that has its number.
        if (!found || static_cast<OwnShadeWindow*>(found.get())->window() != window) return nullptr;
        return found;
    };
    s.liveWindow = [](const AXUIElement& window) -> std::shared_ptr<ShadeWindow> {
        return std::make_shared<LiveShadeWindow>(window);
    };
    s.listedWindow = [](std::uint32_t number) { return WindowList::window(number); };
    s.inScope = TestScope::allows;
    s.boardsPID = BoardsApp::pid;
    s.takeMinimizeKey = [](std::function<void()> pressed) {
        auto key = std::make_shared<HotKey>(mKeyCode, Qt::MetaModifier, std::move(pressed));
        const bool registered = key->isRegistered();
        return std::pair<bool, Subscription>(registered, Subscription([key]() mutable { key.reset(); }));
    };
    s.pressForgetting = [](std::function<bool(Point)> onAStrip, std::function<void()> forget) {
        // Left and right presses anywhere, as the server sees them; a press on a strip is the strip's.
        auto context = std::make_shared<QObject>();
        auto raw = std::make_shared<Input::RawInput>(
            [onAStrip, forget, later = std::weak_ptr<QObject>(context)](const std::vector<Input::RawInput::Event>& events,
                                                                       const std::optional<Input::RawInput::State>& state) {
                for (const auto& e : events) {
                    if (e.kind != Input::RawInput::Kind::buttonPress || (e.detail != 1 && e.detail != 3)) continue;
                    if (state && onAStrip(Point{state->x, state->y})) continue;
                    if (!state && e.detail == 1) {
                        // The pointer's place did not come back in time: the strips say whether the
                        // press was theirs, by its time, once the toolkit has taken it in.
                        if (auto owner = later.lock())
                            QTimer::singleShot(stripTakesItsPress, owner.get(), [forget, time = e.time] {
                                if (!StripPanel::tookPressAt(time)) forget();
                            });
                        return;
                    }
                    forget();
                    return;
                }
            });
        raw->watch({Input::RawInput::Kind::buttonPress});
        Subscription activated = Workspace::notificationCenter().onMain(
            Workspace::didActivateApplication, std::nullopt, [forget](const Notification&) { forget(); });
        auto all = std::make_shared<std::tuple<std::shared_ptr<Input::RawInput>, Subscription, std::shared_ptr<QObject>>>(
            raw, std::move(activated), context);
        return Subscription([all]() mutable { all.reset(); });
    };
    s.windowMoves = [](std::function<void(QWidget*)> moved) {
        auto filter = std::make_shared<MoveFilter>(std::move(moved));
        return Subscription([filter]() mutable { filter.reset(); });
    };
    s.isStrip = [](QWidget* window) { return dynamic_cast<StripPanel*>(window) != nullptr; };
    s.asks = ShadeAsks::Seams::live();

    s.pressFocusedRollButton = [](const std::function<bool(std::int32_t)>& allows) {
        return UnderClick::pressFocusedRollButton(allows);
    };
    s.focusedWindow = [](std::int32_t pid) {
        return AXRead::element(AX::createApplication(pid), AXAttribute::focusedWindow);
    };
    s.standardWindows = [](std::int32_t pid, const std::set<std::uint32_t>& among) {
        std::vector<AXUIElement> kept;
        const auto windows = AXWindows::windows(pid, windowsPatience);
        if (!windows) return kept;
        for (const AXUIElement& w : *windows) {
            const auto number = AXWindows::number(w);
            if (!number || *number == 0 || !among.contains(*number)) continue;
            if (AXRead::string(w, AXAttribute::subrole) == AXSubrole::standardWindow) kept.push_back(w);
        }
        return kept;
    };
    s.windowNumbered = [](std::uint32_t number, std::int32_t pid) {
        return AXWindows::element(number, pid, windowsPatience);
    };
    s.press = [](const AXUIElement& button) { return static_cast<int>(AX::performAction(button, AXAction::press)); };

    s.clickListed = WindowFinder::listed;
    s.isOverlay = [](std::uint32_t window) { return Overlay::isOverlay(window); };
    s.rollingWindow = UnderClick::rollingWindow;
    s.rollButton = UnderClick::liveRollButton();
    s.titleBar = UnderClick::titleBarWindow;
    s.logsClicks = TestHook::isTestBuild();
    return s;
}

}  // namespace ulv
