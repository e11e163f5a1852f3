// The suite's own permission panel: the app's icon, one line, an optional accessory and two
// buttons. At most one is on screen per process; a newer one replaces it.
#pragma once

#include "CommonCore/Desktop/RequestAnswer.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QPushButton;
class QWidget;

namespace ulv {

class AccessRequest : public QObject {
public:
    // The panel's identifier, carried as its window role.
    static constexpr std::string_view identifier = "suite.accessRequest";

    // Replaces the panel on screen, if any, without running its closures, by a new one for the
    // app, and brings it to the front. The panel takes the accessory. Main thread.
    static void show(const std::string& app, const std::string& line, QWidget* accessory,
                     const std::string& allowTitle, const std::string& notNowTitle, std::function<void()> onAllow,
                     std::function<void()> onNotNow);
    static bool isShowing();
    // Activates this program and puts the panel in front; nothing without a panel.
    static void bringForward();
    // The panel on screen, for those who look at it (tests among them); none without one.
    static AccessRequest* current();

    // The answers; each at most once, and not after the panel was closed.
    void allowPressed();
    void notNowPressed();
    // This program closes the panel itself (it replaces it, or it quits): neither closure runs.
    void closeByItsApp();

    QWidget& panel() const;
    QPushButton& allowButton() const { return *allow_; }
    QPushButton& notNowButton() const { return *notNow_; }
    QLabel& lineLabel() const { return *label_; }
    QWidget& textColumn() const { return *column_; }

    ~AccessRequest() override;

private:
    class Panel;
    AccessRequest(const std::string& app, const std::string& line, QWidget* accessory, const std::string& allowTitle,
                  const std::string& notNowTitle, std::function<void()> onAllow, std::function<void()> onNotNow);
    // The panel closes: unanswered, that is Not Now; in any case this is no longer the current one.
    void windowWillClose();
    std::unique_ptr<Panel> panel_;
    std::function<void()> onAllow_;
    std::function<void()> onNotNow_;
    RequestAnswer answering_;
    QPushButton* allow_ = nullptr;
    QPushButton* notNow_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* column_ = nullptr;
};

}  // namespace ulv
