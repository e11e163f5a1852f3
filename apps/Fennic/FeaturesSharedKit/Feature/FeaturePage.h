// The base of a feature's settings page: the window that shows it fills in how to bring it into
// view and to fit itself to it; the app adds its own parts above and below the content.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QWidget;

namespace ulv {

// Main thread only; meant to be subclassed, each feature's page overriding `makeContent()`.
class FeaturePage : public QObject {
public:
    FeaturePage();
    ~FeaturePage() override;

    // Set by the window that shows the page: brings the page into view, fits the window to it.
    std::function<void()> present;
    std::function<void()> onResized;
    // Parts of the app placed above and below the page's content.
    std::vector<QWidget*> appsPartsAbove;
    std::vector<QWidget*> appsPartsBelow;
    // Shown at the top of the page.
    QWidget* heading = nullptr;

    // Asks the page's window to show it; nothing while no window is set.
    virtual void show();
    // Tells the window that the page changed its size.
    virtual void resized();
    // Points.
    virtual double pageWidth() const { return 408; }

    // Made by `makeContent()` on first use and kept; replacing it drops the kept view.
    virtual QWidget* content();
    virtual void setContent(QWidget* view);
    // A new, empty view in the base class.
    virtual QWidget* makeContent();

    // Before the page is shown or refreshed; when the settings window stops being the key window.
    virtual void willShow() {}
    virtual void resignedKey() {}

private:
    // The page owns the view until a window takes it in.
    QPointer<QWidget> content_;
};

}  // namespace ulv
