// The app's settings window: the section every suite app shows around the roll-up feature's page,
// with a note while the app is switched off; asking for the settings of a rolled-up settings window
// rolls it down instead.
#pragma once

#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"

#include <QLabel>
#include <QObject>
#include <QPointer>

#include <memory>

namespace ulv {

class FeaturePage;
class Features;

// Main thread only.
class SettingsWindow : public QObject {
public:
    SettingsWindow();
    ~SettingsWindow() override;

    // Set by the feature set; none once it is gone.
    Features* features = nullptr;

    // Makes the window the first time (while there is a feature); then rolls it down when it is
    // rolled up, or brings it up to date and to the front.
    void show();
    void refresh();

    SettingsParts::SettingsWindow* window() const { return window_.get(); }
    AppBasics* basics() const { return basics_.get(); }
    FeaturePage* page() const { return page_; }
    QLabel* offNote();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<SettingsParts::SettingsWindow> window_;
    std::unique_ptr<AppBasics> basics_;
    FeaturePage* page_ = nullptr;
    QPointer<QLabel> offNote_;
};

}  // namespace ulv
