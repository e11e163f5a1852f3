// The controller registers its window for keeping current under its own identity each time it shows,
// and removes it when the window closes, so that a closed window costs nothing.
#include "MarrowickKit/Keys/KeysWindow.h"

#include "CommonKit/Desktop/SystemShortcuts.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"
#include "MarrowickKit/Keys/KeysView.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "Platform/MainLoop/MainThread.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace ulv::marrowick {

KeysWindowController::KeysWindowController(Apps& apps) : apps_(apps) {}

KeysWindowController::~KeysWindowController() {
    apps_.stopKeepingCurrent(this);
}

KeysView& KeysWindowController::keysView() {
    if (!keysView_) {
        Apps* apps = &apps_;
        KeysActions actions{
            [apps](const ManagedApp& app) { apps->setActive(true, app); },
            [apps](const SuiteKeys::Keys& keys, const KeysList::Row::Key& row,
                   std::function<void(std::optional<std::string>)> done) { apps->setKeys(keys, row, std::move(done)); },
            [apps](const SuiteKeys::Entry& entry, const std::vector<SuiteKeys::SystemShortcut>& system) {
                return apps->keysWarning(entry, system);
            },
        };
        unplaced_ = std::make_unique<KeysView>(std::move(actions), viewWidth);
        keysView_ = unplaced_.get();
    }
    return *keysView_;
}

void KeysWindowController::makeWindow() {
    window_ = std::make_unique<HubFrame>(std::string(windowIdentifier), std::string(title));
    // Kept open beside the apps it configures, so it can be put away to the taskbar too.
    window_->setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 16, 22, 22);
    column->setSpacing(12);
    auto* hintLabel = new QLabel(QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size())));
    hintLabel->setFont(Look::small());
    Look::colour(hintLabel, Look::secondaryLabel());
    column->addWidget(hintLabel, 0, Qt::AlignLeft);
    keysView();
    column->addWidget(unplaced_.release(), 0, Qt::AlignLeft);
    window_->replaceContent(content);
    QPointer<QObject> alive(this);
    window_->onClose = [this, alive] {
        if (alive)
            windowWillClose();
    };
}

void KeysWindowController::show() {
    MainThread::assertOn();
    if (!window_)
        makeWindow();
    apps_.readingOnce([&] {
        keysView_->show(apps_.keysList());
        return 0;
    });
    SettingsParts::show(window_.get());
    QPointer<KeysWindowController> weak(this);
    apps_.keepCurrent(
        this, [weak] { return weak && weak->window_ && weak->window_->isSeen(); },
        [weak] {
            if (weak)
                weak->refresh();
        });
}

void KeysWindowController::refresh() {
    MainThread::assertOn();
    if (!window_ || !window_->isVisible())
        return;
    apps_.readingOnce([&] {
        keysView_->show(apps_.keysList());
        return 0;
    });
    SettingsParts::fit(window_.get());
}

void KeysWindowController::windowWillClose() { apps_.stopKeepingCurrent(this); }

}  // namespace ulv::marrowick
