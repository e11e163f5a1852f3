// Ostravel's settings window: every setting as a switch, pop-up, slider or colour well, written the
// moment it changes; controls without effect under the switches are greyed.
#pragma once

#include "PivveryKit/Settings/Settings.h"

#include "PivveryCore/Rules/SettingsLive.h"

#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"

#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace ulv::pivvery {

// A small button filled with its colour; a click lets the person pick another, without opacity.
class ColourWell : public QPushButton {
public:
    explicit ColourWell(const QColor& colour);
    const QColor& colour() const { return colour_; }
    // As a pick does: shows the colour and tells `onChanged`.
    void choose(const QColor& colour);
    std::function<void()> onChanged;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// A slider over a range of real numbers, with the value's text beside it.
class ValueSlider : public QWidget {
public:
    ValueSlider(double lower, double upper, double value, std::function<std::string(double)> format);
    double value() const;
    void setValue(double value);
    double upper() const { return upper_; }
    // Lowers or raises the upper bound; the value stays within the bounds.
    void setUpper(double upper);
    QSlider* slider() const { return slider_; }
    QLabel* label() const { return label_; }
    // As a drag does: moves the slider, which tells `onChanged`.
    void drag(double value);
    std::function<void()> onChanged;

private:
    int steps(double value) const;
    void showValue();

    double lower_;
    double upper_;
    std::function<std::string(double)> format_;
    QSlider* slider_;
    QLabel* label_;
};

// Main thread only. The window is made on the first show and kept; closing it only hides it.
class SettingsWindowController : public QObject {
public:
    static constexpr std::string_view fallbackSymbol = "cursorarrow.rays";

    explicit SettingsWindowController(Settings& settings);
    ~SettingsWindowController() override;

    void show();
    // Sets the three switches from the settings and brings the greying, the line's slider and the
    // note up to date; nothing before the window exists.
    void settingChanged();
    void refresh();

    SettingsParts::SettingsWindow* window() const { return window_.get(); }
    AppBasics* basics() const { return basics_.get(); }
    QCheckBox* appSwitch() const { return enabled_; }
    QCheckBox* highlightSwitch() const { return highlight_; }
    QCheckBox* clicksSwitch() const { return clicks_; }
    const std::vector<std::pair<SettingsControl, QWidget*>>& controls() const { return controls_; }
    // The first control of the kind; nullptr before the window exists.
    QWidget* control(SettingsControl kind) const;
    QLabel* note() const { return note_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void make();
    AppBasics& basics();
    void runDependents();

    Settings& settings_;
    std::unique_ptr<SettingsParts::SettingsWindow> window_;
    std::unique_ptr<AppBasics> basics_;
    QPointer<QCheckBox> enabled_;
    QPointer<QCheckBox> highlight_;
    QPointer<QCheckBox> clicks_;
    std::vector<std::pair<SettingsControl, QWidget*>> controls_;
    std::vector<std::function<void()>> dependents_;
    QPointer<QLabel> note_;
};

}  // namespace ulv::pivvery
