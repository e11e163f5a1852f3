// Building Ostravel's settings page once, carrying out each control's change at once, and keeping the
// switches, the greying, the line's slider and the note in step with the settings.
#include "PivveryKit/Settings/SettingsWindow.h"

#include "PivveryKit/Settings/SettingsColour.h"

#include "PivveryCore/Rules/Easing.h"
#include "PivveryCore/Rules/HighlightStyle.h"
#include "PivveryCore/Rules/Limits.h"

#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "Platform/MainLoop/MainThread.h"

#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace ulv::pivvery {

namespace {

constexpr int pageWidth = 448;
constexpr int noteWidth = 400;
constexpr int sliderWidth = 200;
constexpr int valueWidth = 52;
// Slider steps per unit of the setting: fine enough for hundredths of a second.
constexpr double stepsPerUnit = 1000;

std::string formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
std::string points(double value) { return formatted("%.0f pt", value); }
std::string seconds(double value) { return formatted("%.2f s", value); }
std::string percent(double value) { return formatted("%.0f%%", value * 100); }

QLabel* label(const std::string& text, bool semibold = false) {
    auto* l = new QLabel(QString::fromStdString(text));
    QFont font = Look::regular();
    if (semibold) font.setWeight(QFont::DemiBold);
    l->setFont(font);
    return l;
}

}  // namespace

ColourWell::ColourWell(const QColor& colour) : colour_(colour) {
    setFixedSize(44, 24);
    connect(this, &QPushButton::clicked, this, [this] {
        const QColor picked = QColorDialog::getColor(colour_, window(), QString(), QColorDialog::DontUseNativeDialog);
        if (picked.isValid()) choose(picked);
    });
}

void ColourWell::choose(const QColor& colour) {
    colour_ = colour;
    update();
    if (onChanged) onChanged();
}

void ColourWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(colour_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

ValueSlider::ValueSlider(double lower, double upper, double value, std::function<std::string(double)> format)
    : lower_(lower), upper_(upper), format_(std::move(format)), slider_(new QSlider(Qt::Horizontal)), label_(new QLabel) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    slider_->setFixedWidth(sliderWidth);
    slider_->setTracking(true);
    slider_->setRange(steps(lower_), steps(upper_));
    slider_->setValue(steps(value));
    QFont digits = Look::small();
    digits.setStyleHint(QFont::Monospace);
    digits.setFamily("monospace");
    label_->setFont(digits);
    Look::colour(label_, Look::secondaryLabel());
    label_->setFixedWidth(valueWidth);
    layout->addWidget(slider_);
    layout->addWidget(label_);
    showValue();
    connect(slider_, &QSlider::valueChanged, this, [this] {
        if (onChanged) onChanged();
        showValue();
    });
}

int ValueSlider::steps(double value) const { return static_cast<int>(std::lround(value * stepsPerUnit)); }
double ValueSlider::value() const { return slider_->value() / stepsPerUnit; }

void ValueSlider::setValue(double value) {
    const QSignalBlocker quiet(slider_);
    slider_->setValue(steps(value));
    showValue();
}

void ValueSlider::setUpper(double upper) {
    upper_ = upper;
    const QSignalBlocker quiet(slider_);
    slider_->setMaximum(steps(upper_));
    showValue();
}

void ValueSlider::drag(double value) { slider_->setValue(steps(value)); }

void ValueSlider::showValue() { label_->setText(QString::fromStdString(format_(value()))); }

SettingsWindowController::SettingsWindowController(Settings& settings) : settings_(settings) {}

SettingsWindowController::~SettingsWindowController() {
    if (window_) window_->removeEventFilter(this);
}

AppBasics& SettingsWindowController::basics() { return SettingsParts::basics(basics_, this, window_); }

QWidget* SettingsWindowController::control(SettingsControl kind) const {
    for (const auto& [k, w] : controls_)
        if (k == kind) return w;
    return nullptr;
}

void SettingsWindowController::runDependents() {
    for (const auto& dependent : dependents_) dependent();
}

void SettingsWindowController::make() {
    Settings& s = settings_;
    controls_.clear();
    dependents_ = {[this] {
        const Settings& s = settings_;
        for (const auto& [kind, widget] : controls_) {
            const bool live = SettingsLive::isLive(kind, s.enabled(), s.highlightOn(), s.clicksOn(),
                                                   s.highlightStyle() == HighlightStyle::ring, s.hideWhenStill());
            widget->setEnabled(live);
            if (auto* well = dynamic_cast<ColourWell*>(widget)) {
                auto* effect = qobject_cast<QGraphicsOpacityEffect*>(well->graphicsEffect());
                if (!effect) well->setGraphicsEffect(effect = new QGraphicsOpacityEffect(well));
                effect->setOpacity(live ? 1.0 : 0.4);
            }
        }
    }};

    const auto checkbox = [this](const char* title, bool on, std::function<void(bool)> assign) {
        auto* box = new QCheckBox(title);
        box->setChecked(on);
        connect(box, &QCheckBox::toggled, this, [this, assign](bool now) {
            assign(now);
            runDependents();
        });
        return box;
    };
    const auto slider = [this](const Limit& limit, double value, std::function<std::string(double)> format,
                               std::function<void(double)> assign, bool dependents) {
        auto* view = new ValueSlider(limit.lower, limit.upper, value, std::move(format));
        view->onChanged = [this, view, assign, dependents] {
            assign(view->value());
            if (dependents) runDependents();
        };
        return view;
    };
    const auto well = [](const Colour& colour, std::function<void(const QColor&)> assign) {
        auto* view = new ColourWell(qColor(colour));
        view->onChanged = [view, assign] { assign(view->colour()); };
        return view;
    };

    enabled_ = checkbox("Highlight the pointer and clicks", s.enabled(), [&s](bool on) { s.setEnabled(on); });
    QWidget* header = SettingsParts::header(MenuBar::icon("MenuBarIcon", 44, fallbackSymbol), AppInfo::name(),
                                            std::string("Keep the pointer in sight. A highlight follows it and a ripple marks each click."));

    highlight_ = checkbox("Show a highlight around the pointer", s.highlightOn(), [&s](bool on) { s.setHighlightOn(on); });
    auto* style = new QComboBox;
    for (HighlightStyle each : allHighlightStyles) style->addItem(QString::fromUtf8(title(each).data(), static_cast<int>(title(each).size())));
    style->setCurrentIndex(s.highlightStyle() == HighlightStyle::disc ? 1 : 0);
    connect(style, &QComboBox::currentIndexChanged, this, [this, &s](int index) {
        if (index < 0 || index >= static_cast<int>(allHighlightStyles.size())) return;
        s.setHighlightStyle(allHighlightStyles[static_cast<std::size_t>(index)]);
        runDependents();
    });
    auto* size = slider(Limits::highlightSize, s.highlightSize(), points, [&s](double v) { s.setHighlightSize(v); }, true);
    auto* thickness = slider(Limits::ringThickness, s.ringThickness(), points, [&s](double v) { s.setRingThickness(v); }, false);
    dependents_.push_back([this, thickness] {
        thickness->setUpper(Limits::ringThicknessForSize(Limits::ringThickness.upper, settings_.highlightSize()));
        thickness->setValue(std::min(settings_.ringThickness(), thickness->upper()));
    });
    auto* strength = slider(Limits::highlightOpacity, s.highlightOpacity(), percent, [&s](double v) { s.setHighlightOpacity(v); }, false);
    auto* colour = well(s.highlightColour(), [&s](const QColor& c) { s.setHighlightColour(c); });

    auto* appear = slider(Limits::appearTime, s.appearTime(), seconds, [&s](double v) { s.setAppearTime(v); }, false);
    auto* easing = new QComboBox;
    int easingIndex = 0;
    for (std::size_t i = 0; i < allEasings.size(); ++i) {
        easing->addItem(QString::fromUtf8(title(allEasings[i]).data(), static_cast<int>(title(allEasings[i]).size())));
        if (allEasings[i] == s.easing()) easingIndex = static_cast<int>(i);
    }
    easing->setCurrentIndex(easingIndex);
    connect(easing, &QComboBox::currentIndexChanged, this, [&s](int index) {
        if (index >= 0 && index < static_cast<int>(allEasings.size())) s.setEasing(allEasings[static_cast<std::size_t>(index)]);
    });
    auto* fade = checkbox("Fade out when the pointer is still", s.hideWhenStill(), [&s](bool on) { s.setHideWhenStill(on); });
    auto* idle = slider(Limits::idleDelay, s.idleDelay(), seconds, [&s](double v) { s.setIdleDelay(v); }, false);
    auto* fadeTime = slider(Limits::fadeTime, s.fadeTime(), seconds, [&s](double v) { s.setFadeTime(v); }, false);

    clicks_ = checkbox("Show a ripple where you click", s.clicksOn(), [&s](bool on) { s.setClicksOn(on); });
    auto* left = well(s.leftClickColour(), [&s](const QColor& c) { s.setLeftClickColour(c); });
    auto* other = well(s.rightClickColour(), [&s](const QColor& c) { s.setRightClickColour(c); });

    controls_ = {{SettingsControl::highlightSwitch, highlight_}, {SettingsControl::style, style},
                 {SettingsControl::size, size},                  {SettingsControl::thickness, thickness},
                 {SettingsControl::strength, strength},          {SettingsControl::colour, colour},
                 {SettingsControl::appear, appear},              {SettingsControl::easing, easing},
                 {SettingsControl::fadeSwitch, fade},            {SettingsControl::idle, idle},
                 {SettingsControl::fadeTime, fadeTime},          {SettingsControl::clicksSwitch, clicks_},
                 {SettingsControl::clickColours, left},          {SettingsControl::clickColours, other}};

    QLabel* timing = label("Timing", true);
    QLabel* clicksHeading = label("Clicks", true);
    const std::vector<std::pair<QWidget*, QWidget*>> rows{
        {nullptr, enabled_},
        {label("Pointer highlight", true), highlight_},
        {label("Style:"), style},
        {label("Size:"), size},
        {label("Line thickness:"), thickness},
        {label("Opacity:"), strength},
        {label("Color:"), colour},
        {timing, label("Highlight animation:")},
        {label("Fade in over:"), appear},
        {label("Easing:"), easing},
        {nullptr, fade},
        {label("Wait before fading:"), idle},
        {label("Fade out over:"), fadeTime},
        {clicksHeading, clicks_},
        {label("Left click:"), left},
        {label("Other buttons:"), other},
    };
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(9);
    int row = 0;
    for (const auto& [first, second] : rows) {
        if (first == timing || first == clicksHeading) {
            // A section's heading stands a little apart from the rows above it.
            layout->setRowMinimumHeight(row, 12);
            ++row;
        }
        if (first) layout->addWidget(first, row, 0, Qt::AlignRight | Qt::AlignBaseline);
        layout->addWidget(second, row, 1, Qt::AlignLeft | Qt::AlignBaseline);
        ++row;
    }
    runDependents();

    note_ = SettingsParts::note("");
    dependents_.push_back([this] {
        std::string text = "Changes take effect immediately. ";
        if (settings_.hideWhenStill()) text += "Hold the pointer still to preview the fade. ";
        text += "The line can be up to 24 pt or a quarter of the highlight's size, whichever is less.";
        note_->setText(QString::fromStdString(text));
    });
    runDependents();
    SettingsParts::style(note_, Look::secondaryLabel(), noteWidth);

    QWidget* page = SettingsParts::page({header, grid, note_, basics().switches({}, false, pageWidth)}, 16, nullptr, pageWidth);
    window_ = SettingsParts::window(page);
    window_->installEventFilter(this);
}

void SettingsWindowController::show() {
    MainThread::assertOn();
    if (!window_) make();
    basics().refresh();
    settingChanged();
    SettingsParts::show(window_.get());
}

void SettingsWindowController::settingChanged() {
    if (!window_) return;
    for (auto [box, on] : {std::pair{enabled_.data(), settings_.enabled()}, std::pair{highlight_.data(), settings_.highlightOn()},
                           std::pair{clicks_.data(), settings_.clicksOn()}}) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    runDependents();
}

void SettingsWindowController::refresh() {
    if (!window_) return;
    basics().refresh();
    settingChanged();
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::WindowActivate) refresh();
    return false;
}

}  // namespace ulv::pivvery
