// The section every settings page ends with: start at login with its note, the button that opens or
// launches the hub, the suite's copyright line, and, for apps that act on windows, the Accessibility
// row while the permission is missing. It keeps itself current and says when its size changed. It
// also holds the opening of the hub, which the status menu uses too.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include "Platform/Runtime/Subscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ulv {

// Opens the hub once more, exactly once: as soon as it has finished starting, or after 4 s at the
// latest, so that a hub that was not running shows its window.
class OnceStarted : public std::enable_shared_from_this<OnceStarted> {
public:
    struct Seams {
        // Runs the action once the application has started, for as long as the waiting is kept.
        std::function<Subscription(std::function<void()>)> whenStarted;
        // Runs the action on the main thread that many seconds later.
        std::function<void(double, std::function<void()>)> after;
        // Opens the application.
        std::function<void()> open;
    };
    static constexpr double longestWait = 4;

    explicit OnceStarted(Seams seams) : seams_(std::move(seams)) {}
    // Begins waiting; the waits keep the object alive until it finished.
    void start();
    void finish();
    bool isDone() const { return done_; }

private:
    Seams seams_;
    Subscription waiting_;
    bool done_ = false;
};

class AppBasics : public QObject {
public:
    struct Seams {
        std::function<bool()> loginIsOn;
        // Turns the login item on or off; the problem when it could not.
        std::function<std::optional<std::string>(bool)> setLogin;
        // The sentence for a login item that waits for approval; none otherwise.
        std::function<std::optional<std::string>()> loginNote;
        std::function<bool()> hubRunning;
        std::function<bool()> hubInstalled;
        // Calls the handler on the main thread whenever the hub starts or ends, while kept.
        std::function<Subscription(std::function<void()>)> watchHub;
        // Whether the program may act on other programs' windows, and asking for it.
        std::function<bool()> trusted;
        std::function<void()> requestAccess;
        std::function<void()> openHub;
        static Seams live();
    };

    // How the hub is opened, apart from the platform.
    struct HubOpening {
        // The hub's bundle; none when it is not installed.
        std::function<std::optional<std::string>()> find;
        // Whether the bundle carries the suite's signature for the hub's identifier.
        std::function<bool(const std::string& bundle)> isSuites;
        std::function<bool()> running;
        // Starts the bundle's program, bringing it forward; the problem when it could not.
        std::function<std::optional<std::string>(const std::string& bundle)> launch;
        // The second opening, for a hub that was not running.
        std::function<std::shared_ptr<OnceStarted>(const std::string& bundle)> onceStarted;
        static HubOpening live(const std::string& hub);
    };

    // "Open Ulvastra Settings…" while the hub runs, "Launch Ulvastra" otherwise.
    static std::string hubButtonTitle(bool running);
    // The copyright line as a centred note.
    static QLabel* aboutLine();
    // Opens the hub of the suite flavor: only a bundle signed as the suite's, and, when it was not
    // running, a second time once it has started.
    static void openHub();
    static void openHub(const HubOpening& opening);
    static bool hubRunning();

    // Main thread only. Watches the hub at once.
    explicit AppBasics(Seams seams = Seams::live());
    ~AppBasics() override;

    // Set by the settings window; called when the section changed size.
    std::function<void()> onResized;

    // The section as a view: on the hub's page the login box and its note, then `after`; on any
    // other page `after`, then the login parts, the hub parts and the copyright line.
    QWidget* switches(const std::vector<QWidget*>& after, bool hub, int pageWidth);
    // The Accessibility row, made on first use.
    QWidget* accessView();
    // Brings every part up to date; settings windows call it each time they are shown.
    void refresh();

    QCheckBox* loginBox() const { return loginBox_; }
    QLabel* loginNote() const { return loginNote_; }
    QPushButton* hubButton() const { return hubButton_; }
    QFrame* hubDivider() const { return hubDivider_; }
    QFrame* aboutDivider() const { return aboutDivider_; }
    QLabel* aboutLabel() const { return aboutLabel_; }
    QLabel* accessNote() const { return accessNote_; }
    QPushButton* accessButton() const { return accessButton_; }
    bool loginKept() const { return loginKept_; }

    // What the checkbox, the permission button and the hub button do.
    void toggleLogin();
    void openAccessibility();
    void openHubPressed();

private:
    Seams seams_;
    QPointer<QCheckBox> loginBox_;
    QPointer<QLabel> loginNote_;
    QPointer<QWidget> noteRow_;
    QPointer<QFrame> hubDivider_;
    QPointer<QFrame> aboutDivider_;
    QPointer<QLabel> aboutLabel_;
    QPointer<QPushButton> hubButton_;
    std::optional<std::string> loginProblem_;
    QPointer<QLabel> accessNote_;
    QPointer<QPushButton> accessButton_;
    QPointer<QWidget> accessView_;
    QPointer<QWidget> section_;
    Subscription hubWatch_;
    bool hubWasRunning_ = false;
    bool isHubPage_ = false;
    bool loginKept_ = false;
};

}  // namespace ulv
