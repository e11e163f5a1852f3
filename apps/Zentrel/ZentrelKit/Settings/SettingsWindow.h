// Brellide's settings window: the keys that begin a box (held keys or a shortcut, in one recorder),
// whether Return on an empty launcher moves the window in front, the note on the keys, the note while
// the app is off, and the common section.
#pragma once

#include "ZentrelKit/Settings/Settings.h"

#include "CommonKit/Ui/Recorders/HeldOrShortcutRecorder.h"
#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>


namespace ulv::zentrel {

// Main thread only. The window is built on the first show and kept; closing it only hides it.
class SettingsWindowController : public QObject {
public:
    static constexpr const char* fallbackSymbol = "rectangle.dashed";
    // The note shown while the app is off.
    static std::string offLine();

    explicit SettingsWindowController(Settings& settings);
    ~SettingsWindowController() override;

    void show();
    bool isOpen() const;
    // Brings the recorder and the note on the keys up to date, and fits the window.
    void refreshNotes();
    // After the app was switched on or off: the off note shows exactly while it is off.
    void enabledChanged();
    // After the setting changed elsewhere: the check box follows it.
    void useChanged();
    // After Accessibility changed: the common section and the fit.
    void accessChanged();

    // Set by the controller when the system refused the shortcut.
    bool shortcutNotTaken = false;

    SettingsParts::SettingsWindow* window() const { return window_.get(); }
    HeldOrShortcutRecorder* recorder() const { return recorder_; }
    QLabel* note() const { return note_; }
    QLabel* offNote();
    QCheckBox* moveBox();
    const std::optional<std::string>& said() const { return said_; }
    void toggleMove();

private:
    void build();
    void fit();
    AppBasics& basics();

    Settings& settings_;
    std::unique_ptr<SettingsParts::SettingsWindow> window_;
    QPointer<HeldOrShortcutRecorder> recorder_;
    QPointer<QLabel> note_;
    std::optional<std::string> said_;
    QPointer<QLabel> offNote_;
    QPointer<QCheckBox> moveBox_;
    std::unique_ptr<AppBasics> basics_;
};

}  // namespace ulv::zentrel
