// What the delegates of the tool apps with a core of their own (a controller or a feature set) hold and
// do alike: the core, made with the hub's answers and let go at the end, the two menus and the status
// item, the tour and the listener that publishes, all reached from late callbacks through one weak
// handle. An app gives its core, its own answers, its launch steps and its status menu.
#pragma once

#include "CommonKit/Life/AppLife.h"
#include "CommonKit/Life/ControlListener.h"
#include "CommonKit/Ui/Menus/AppMenus.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QMenu>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace ulv {

template <class Derived, class Core>
class ToolAppDelegate {
public:
    ToolAppDelegate(std::string fallbackSymbol, std::string fallbackTitle)
        : menus_([this](QMenu& menu) { fill(menu); }, std::move(fallbackSymbol), std::move(fallbackTitle)) {}
    // Late callbacks find nothing from here on, while the core and the menus are still whole.
    virtual ~ToolAppDelegate() { self_.drop(); }
    ToolAppDelegate(const ToolAppDelegate&) = delete;
    ToolAppDelegate& operator=(const ToolAppDelegate&) = delete;

    // What the tool apps' common life takes from this app.
    AppLife::ToolApp toolApp() {
        AppLife::ToolApp app;
        app.actions = [this](AppLife::ToolApp::Shell&) {
            // The core is made with the delegate's actions, before the launch steps.
            core_ = makeCore();
            ControlListener::Actions a;
            answer(a);
            auto weak = self_.weak();
            a.menu = [weak]() -> QMenu* {
                auto* d = weak.lock();
                return d ? d->menus_.hubMenu() : nullptr;
            };
            return a;
        };
        app.reopen = [this](AppLife::ToolApp::Shell&) {
            if (core_) core_->showSettings();
        };
        app.launching = [this](AppLife::ToolApp::Shell&, ControlListener::Actions& actions) { launching(actions); };
        app.launched = [this](AppLife::ToolApp::Shell& shell) {
            control_ = shell.listener;
            launched(shell);
        };
        app.ended = [this] {
            tour_.reset();
            menus_.end();
            core_.reset();
        };
        return app;
    }

    // The status menu filled afresh; the hub's menu is filled the same way.
    virtual void fill(QMenu& menu) = 0;

protected:
    virtual std::unique_ptr<Core> makeCore() = 0;
    // The app's answers to the hub, all but the hub's menu, which every app answers alike.
    virtual void answer(ControlListener::Actions& a) = 0;
    // After the launch services, before the listener: the menus, the tour and what the core needs.
    virtual void launching(ControlListener::Actions& actions) = 0;
    // With the listener there.
    virtual void launched(AppLife::ToolApp::Shell& shell) = 0;

    void publish() {
        if (control_) control_->publish();
    }

    // A core that runs things of its own stops them as the application quits.
    void shutDownOnQuit(AppLife::ToolApp& app) {
        app.quitting = [this] {
            if (core_) core_->shutDown();
        };
    }

    // The switch and the settings window of a core that may already be gone when the hub asks.
    void answerSwitchAndSettings(ControlListener::Actions& a) {
        auto weak = self_.weak();
        a.isEnabled = [weak] {
            auto* d = weak.lock();
            return d && d->core_ ? d->core_->isOn() : true;
        };
        a.setEnabled = [weak](bool on) {
            if (auto* d = weak.lock(); d && d->core_) d->core_->setOn(on);
        };
        a.showSettings = showSettingsWhileThere();
    }

    // The stored setting is already written; the status item follows the common rule.
    static void hideIconByTheRule(ControlListener::Actions& a) {
        a.setIconHidden = [](bool) { MenuBar::showOrHide(); };
    }

    // Opens the settings window while the delegate and its core are there.
    std::function<void()> showSettingsWhileThere() const {
        auto weak = self_.weak();
        return [weak] {
            if (auto* d = weak.lock(); d && d->core_) d->core_->showSettings();
        };
    }

    // The tour, offered to the hub, publishes each change of its state.
    void offerTour(std::shared_ptr<TourPlayer> tour, ControlListener::Actions& actions) {
        tour_ = std::move(tour);
        auto weak = self_.weak();
        tour_->onStateChanged = [weak] {
            if (auto* d = weak.lock()) d->publish();
        };
        actions.tour = tour_;
    }

    // The weak handle on the whole delegate. It is made here, before the app's own part exists, so it
    // holds the common part and gives the app's type only when a callback locks it.
    class Self {
    public:
        class Weak {
        public:
            Derived* lock() const { return static_cast<Derived*>(weak_.lock()); }

        private:
            friend class Self;
            explicit Weak(typename WeakSelf<ToolAppDelegate>::Weak weak) : weak_(std::move(weak)) {}
            typename WeakSelf<ToolAppDelegate>::Weak weak_;
        };

        explicit Self(ToolAppDelegate* self) : self_(self) {}
        Weak weak() const { return Weak(self_.weak()); }
        void drop() { self_.drop(); }

    private:
        WeakSelf<ToolAppDelegate> self_;
    };

    std::unique_ptr<Core> core_;
    AppMenus menus_;
    std::shared_ptr<TourPlayer> tour_;
    ControlListener* control_ = nullptr;
    Self self_{this};
};

}  // namespace ulv
