// The launcher over a finished box: a small floating panel with one large field and up to six rows of
// the apps that best match what is typed, and an outline over the box. Return (or a click on a row)
// hands the chosen app, the box and its screen's usable area to the launch flow; Return with nothing
// typed moves the window in front into the box or gives the box up, as the setting says; Escape,
// Ctrl+W, Ctrl+Q, a click elsewhere, the keyboard going elsewhere or the box's display going away give
// the box up. While it is open it holds the focus and the keyboard. Main thread only.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "ZentrelCore/Catalogue/AppEntry.h"
#include "ZentrelCore/Notice/BoxFailure.h"
#include "ZentrelKit/Flow/LaunchFlow.h"
#include "ZentrelKit/Notice/BoxNotice.h"
#include "Platform/Runtime/WeakSelf.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPoint;
class QWidget;

namespace ulv::Input {
class RawInput;
}

namespace ulv::zentrel {

class AppIndex;
class RunningApps;
class LauncherPanel;
class GhostPanel;

class Launcher {
public:
    // Over the catalogue, reading the setting whether Return with nothing typed moves the window in
    // front. The flow is made at the first launch over `flowSeams` (the live ones when none), whose
    // six seams of the launcher are bound to this launcher.
    Launcher(AppIndex& index, std::function<bool()> emptyReturnMovesWindow,
             std::optional<LaunchFlow::Seams> flowSeams = std::nullopt);
    ~Launcher();
    Launcher(const Launcher&) = delete;

    Launcher& operator=(const Launcher&) = delete;

    // Set by the controller.
    std::function<bool()> isDrawing;            // a box is being drawn now
    std::function<void()> onCameToNothing;      // a box ended without an app placed
    std::function<void()> onPlaced;             // the flow placed a window
    std::function<void(const Rect& box, const Rect& bounds)> moveFrontWindow;

    // Shows the launcher over `box` within `bounds` (the usable area of its screen); top-left
    // coordinates. Only while closed.
    void open(const Rect& box, const Rect& bounds);
    // On every change of the displays: follows the box's screen, or gives the box up when none holds it.
    void displaysChanged();
    // Hides it without a word.
    void close();
    // Gives the box up: logs `sentence`, closes, and calls `onCameToNothing`; only while open.
    void abandon(const std::string& sentence);

    // Says a failure in the box: logs "said in the box: <title> <reason>", beeps when asked, shows the
    // notice over `box`, then calls `onCameToNothing`.
    void sayInTheBox(BoxFailure failure, const std::string& appName, const Rect& box, bool beep);

    bool isOpen() const { return isOpen_; }
    int openCount() const { return openCount_; }
    double width() const { return width_; }
    const Rect& box() const { return box_; }
    const Rect& bounds() const { return bounds_; }
    const std::vector<AppEntry>& results() const { return results_; }
    int selected() const { return selected_; }
    // The pre-filled name, while the text is still exactly that.
    const std::optional<std::string>& filledIn() const { return filledIn_; }
    BoxNotice& notice() { return notice_; }
    // The launch flow, made on first use (which switches the desktop's accessibility on, so that apps
    // show their menus).
    LaunchFlow& flow();
    // Ends every placing under way, at quit; a launcher that never launched makes no flow for it.
    void endPlacings();

    // The panel, its field's text, and the ghost over the box, as they stand.
    QWidget* panel() const;
    QWidget* ghost() const;
    std::string text() const;
    // Whether the open launcher has taken the keyboard, so that keys typed anywhere reach it.
    bool holdsKeyboard() const;

private:
    friend class LauncherPanel;

    void fillFromFrontApp();
    void refresh();
    void refreshIfTyping();
    void textChanged();
    void show(std::vector<AppEntry> results);
    void markSelected();
    void layout();
    void moveSelection(int by);
    void confirm();
    void clicked(int row);
    void launch(const AppEntry& entry);
    void watchClicks();
    void stopWatchingClicks();
    void keyboardWentElsewhere();
    bool onOurWindows(QPoint at) const;

    AppIndex& index_;
    std::shared_ptr<RunningApps> running_;  // the app in front, read from it at each opening
    std::function<bool()> movesWhenEmpty_;
    std::optional<LaunchFlow::Seams> flowSeams_;
    double width_;
    std::unique_ptr<LauncherPanel> panel_;
    std::unique_ptr<GhostPanel> ghost_;
    std::vector<AppEntry> results_;
    int selected_ = 0;
    Rect box_;
    Rect bounds_;
    BoxNotice notice_;
    bool isOpen_ = false;
    int openCount_ = 0;
    std::optional<std::string> filledIn_;
    std::shared_ptr<LaunchFlow> flow_;
    std::unique_ptr<Input::RawInput> clicks_;
    WeakSelf<Launcher> self_{this};
};

}  // namespace ulv::zentrel
