// An app's guided tour as the app's life sees it: its saved progress in a settings store, and the
// members the control listener touches. The on-screen player is a subclass that shows the steps.
#pragma once

#include "CommonCore/State/SettingsStore.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ulv {

class Tour {
public:
    struct SavedKeys {
        std::string done;  // Boolean: the tour was finished
        std::string step;  // integer: the step to resume from
    };
    // The name followed by "Done", and the name followed by "Step".
    static SavedKeys savedKeys(std::string_view name);

    // The program's own tour; the control listener sets it when it is made with one.
    static std::shared_ptr<Tour> mine;

    // `store` must outlive the tour: the app's standard user defaults unless another is given.
    Tour(std::string name, SettingsStore& store);
    virtual ~Tour() = default;
    Tour(const Tour&) = delete;
    Tour& operator=(const Tour&) = delete;

    // Shows the tour from its saved step, unless a tour of the program is already on screen.
    virtual void play() = 0;
    // True while a run of this tour is on screen.
    virtual bool isShowing() const = 0;

    // Removes the saved progress, then tells the state-changed callback.
    void reset();
    // The value under the "Done" key, false without one.
    bool isDone() const;

    const std::string& name() const { return name_; }
    SettingsStore& store() const { return store_; }
    // Called after each change of the tour's state (shown, advanced, ended, reset).
    std::function<void()> onStateChanged;

private:
    std::string name_;
    SettingsStore& store_;
};

}  // namespace ulv
