// The push button that shows the keys set for one action and, when clicked, records new ones: the
// base every recorder shares, and its outcome. It stores no keys itself: its owner reads, checks and
// takes them, and answers later, possibly after asking another app.
#pragma once

#include "CommonCore/Keys/HeldKeysRecording.h"
#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/Keys/SystemShortcut.h"
#include "CommonKit/Desktop/KeysRecording.h"
#include "CommonKit/Ui/Recorders/RecorderTexts.h"
#include "Platform/Runtime/Subscription.h"
#include "Platform/Runtime/WeakSelf.h"

#include <QPushButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ulv {

class Timer;

// What became of a recording, as the owner shows it.
struct KeysRecorderOutcome {
    enum class Case {
        refused,    // the check or the owner refused the keys, or no answer came: `text` is why
        saved,      // the owner took the keys: `text` is a warning, when there is one
        cancelled,  // the recording ended without a choice
    };
    Case is = Case::cancelled;
    std::optional<std::string> text;

    static KeysRecorderOutcome refused(std::string reason) { return {Case::refused, std::move(reason)}; }
    static KeysRecorderOutcome saved(std::optional<std::string> warning) { return {Case::saved, std::move(warning)}; }
    static KeysRecorderOutcome cancelled() { return {Case::cancelled, std::nullopt}; }

    friend bool operator==(const KeysRecorderOutcome&, const KeysRecorderOutcome&) = default;
};

class KeysRecorder : public QPushButton {
public:
    // Where the recorder stands; two setting phases are equal when they offer equal keys.
    struct Phase {
        enum class Case { setting, showing, recording };
        Case is = Case::showing;
        SuiteKeys::Keys keys;  // the keys offered, while setting

        static Phase setting(SuiteKeys::Keys keys) { return {Case::setting, std::move(keys)}; }
        static Phase showing() { return {Case::showing, {}}; }
        static Phase recording() { return {Case::recording, {}}; }

        friend bool operator==(const Phase& a, const Phase& b) {
            return a.is == b.is && (a.is != Case::setting || a.keys == b.keys);
        }
    };

    using Reply = std::function<void(std::optional<std::string> refusal)>;
    using Check = std::function<std::optional<std::string>(const SuiteKeys::Keys&)>;
    using Commit = std::function<void(const SuiteKeys::Keys&, Reply)>;

    ~KeysRecorder() override;
    KeysRecorder(const KeysRecorder&) = delete;
    KeysRecorder& operator=(const KeysRecorder&) = delete;

    // Set by the owner.
    std::function<void()> willBegin;  // when recording starts, before anything of the recorder changes
    std::function<void(bool recording)> onRecording;
    std::function<void(const KeysRecorderOutcome&)> onOutcome;
    // When set, gives the warning for saved keys in place of the suite-wide rule.
    std::function<std::optional<std::string>(const SuiteKeys::Entry&)> warningFor;
    double answerTimeout = 3;
    std::string noAnswer = "No response.";
    // The platform's part of a recording: the keyboard taken, the suite told, the beep.
    KeysRecording::Outside outside = KeysRecording::Outside::live();

    // Put before the spoken keys in the accessibility label; `what` at first.
    const std::string& accessibilityName() const { return accessibilityName_; }
    void setAccessibilityName(std::string name);
    // Whether held-keys titles add the modifiers' names; true at first.
    bool showsNames() const { return showsNames_; }
    void setShowsNames(bool shows);

    const Phase& phase() const { return phase_; }
    bool isRecording() const { return phase_.is == Phase::Case::recording; }
    virtual bool acceptsShortcut() const { return false; }

    const std::string& app() const { return app_; }
    const std::string& id() const { return id_; }
    SuiteKeys::Kind kind() const { return kind_; }
    const std::string& what() const { return what_; }
    // The spoken text shown last, so that only a change is announced.
    const std::string& spoken() const { return spoken_; }

    // Redraws from the keys set now, without an announcement; only while showing.
    void refresh();
    // Ends a recording without a choice; nothing in the other phases.
    void cancel();
    // The button's action: starts recording while showing, ends a recording without a choice.
    void clicked();

    // The recorder of this app that started recording last, while it lives and has not stopped.
    static KeysRecorder* active();

protected:
    KeysRecorder(std::string id, std::string what, SuiteKeys::Kind kind, std::string app, int width,
                 std::function<SuiteKeys::Keys()> current, Check check, Commit commit);

    virtual void startRecording();
    virtual void stopRecording();
    virtual void keyPressed(std::int64_t keyCode, int modifiers, const std::string& label);
    virtual void modifiersChanged(int modifiers);
    virtual void offer(const SuiteKeys::Keys& keys);
    virtual void takeAnswer(int attempt, const SuiteKeys::Keys& keys, std::optional<std::string> answer);

    virtual RecorderTexts::Titles titles() const;
    virtual std::string titleFor(const SuiteKeys::Keys& keys) const;
    virtual RecorderTexts::Titles prompt() const;
    virtual std::string spokenDescription(const SuiteKeys::Keys& keys) const;
    virtual void showTitles(bool announcing);

    int modifiersDown() const { return modifiersDown_; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Ends the recording's hold on the app's events and keyboard, telling no one.
    void letGo();
    void endWithoutChoice();
    bool inWindow() const;
    bool takeKeyEvent(QObject* watched, QEvent* event);
    void takeMouseDown(QObject* watched, QEvent* event);

    std::string accessibilityName_;
    bool showsNames_ = true;
    Phase phase_ = Phase::showing();
    std::string app_;
    std::string id_;
    SuiteKeys::Kind kind_;
    std::string what_;
    std::function<SuiteKeys::Keys()> current_;
    Check check_;
    Commit commit_;
    Subscription monitor_;    // the key and mouse-down monitors: one filter on the application
    Subscription resigning_;  // the window's loss of its active state
    HeldKeysRecording heldKeys_;
    bool keyWasPressed_ = false;
    int modifiersDown_ = 0;
    std::vector<SuiteKeys::SystemShortcut> systemShortcuts_;
    int attempt_ = 0;
    std::unique_ptr<Timer> answerWait_;
    std::string spoken_;
    WeakSelf<KeysRecorder> self_{this};
};

}  // namespace ulv
