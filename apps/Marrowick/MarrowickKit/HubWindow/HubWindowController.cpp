// Building the hub window's column once, showing it, and redrawing it in a fixed order.
#include "MarrowickKit/HubWindow/HubWindowController.h"

#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/HubWindow/Stacks.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "MarrowickKit/Views/HubViews.h"
#include "Platform/MainLoop/MainThread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ulv::marrowick {

HubWindowController::HubWindowController(Apps& apps, HubWindowParts parts) : apps_(apps), parts_(std::move(parts)) {}

HubWindowController::~HubWindowController() {
    apps_.stopKeepingCurrent(this);
    if (infoPopover_) delete infoPopover_.data();
}

void HubWindowController::show() {
    MainThread::assertOn();
    if (!window_) makeWindow();
    showMainPage();
    refresh();
    SettingsParts::show(window_.get());
    QPointer<HubWindowController> weak(this);
    apps_.keepCurrent(
        this, [weak] { return weak && weak->window_ && weak->window_->isSeen(); },
        [weak] {
            if (weak) weak->refresh();
        });
}

void HubWindowController::refresh() {
    MainThread::assertOn();
    if (!window_) return;
    apps_.readingOnce([&] {
        offersRead_.reset();
        refreshPanels();
        for (const auto& app : apps_.catalogue()) {
            const auto found = rows_.find(app.bundleID);
            if (found != rows_.end()) refreshRow(found->second);
        }
        refreshSettings();
        SettingsParts::fit(window_.get());
        offersRead_.reset();
        return 0;
    });
}

const std::vector<SuiteUpdate::Offer>& HubWindowController::offers() {
    if (!offersRead_) offersRead_ = parts_.offers ? parts_.offers() : std::vector<SuiteUpdate::Offer>{};
    return *offersRead_;
}

void HubWindowController::windowClosed() {
    MainThread::assertOn();
    apps_.stopKeepingCurrent(this);
}

void HubWindowController::makeWindow() {
    // The introduction, with the button that explains the tools.
    auto* intro = new QWidget;
    auto* introLayout = Stacks::row(intro, 12);
    auto* introText = new QLabel(QStringLiteral("Your desktop, within reach. Turn on the tools you need."));
    introText->setWordWrap(true);
    introText->setFont(Look::regular());
    Look::colour(introText, Look::secondaryLabel(introText));
    introText->setTextInteractionFlags(Qt::NoTextInteraction);
    introText->setTextFormat(Qt::PlainText);
    auto* learnMore = new QPushButton(QStringLiteral("Learn More\u2026"));
    QObject::connect(learnMore, &QPushButton::clicked, this, [this] { showHowToUse(); });
    learnMore->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    introText->setMaximumWidth(columnWidth - learnMore->sizeHint().width() - introLayout->spacing());
    introLayout->addWidget(introText, 1, Qt::AlignVCenter);
    introLayout->addWidget(learnMore, 0, Qt::AlignVCenter);

    // The rows, one per managed app, separated by hairlines.
    auto* rowsPanel = new Tinted(std::nullopt);
    auto* rowsStack = new QWidget;
    auto* rowsLayout = Stacks::column(rowsStack, 0, QMargins(0, 12, 0, 12));
    bool first = true;
    for (const auto& app : apps_.catalogue()) {
        if (!first) rowsLayout->addWidget(new Hairline);
        first = false;
        rowsLayout->addWidget(makeRow(app));
    }
    pin(rowsStack, rowsPanel);

    // The notices, the keys heading and panel and the header; then the settings box.
    const std::vector<QWidget*> panels = makePanels();
    QWidget* settingsBox = makeSettingsBox();
    appsParts_ = {intro, updatesPanel_, permissionsPanel_, rowsPanel, panels.at(0), panels.at(1), panels.at(2), settingsBox};
    for (QWidget* part : appsParts_)
        if (part != panels.at(0)) part->setFixedWidth(columnWidth);

    // 16 between the parts, 6 after the keys heading and after the header; a hidden part and its
    // spacing take no room, as the layout skips what is hidden.
    const auto pair = [](QWidget* above, QWidget* below) {
        auto* both = new QWidget;
        auto* layout = Stacks::column(both, 6);
        layout->addWidget(above, 0, Qt::AlignLeft);
        layout->addWidget(below, 0, Qt::AlignLeft);
        return both;
    };
    auto* column = new QWidget;
    auto* columnLayout = Stacks::column(column, 16, QMargins(22, 16, 22, 22));
    const std::vector<QWidget*> placed{intro,     updatesPanel_, permissionsPanel_, rowsPanel, pair(panels.at(0), panels.at(1)),
                                       pair(panels.at(2), settingsBox)};
    for (QWidget* part : placed)
        columnLayout->addWidget(part, 0, Qt::AlignLeft);
    columnLayout->setSizeConstraint(QLayout::SetFixedSize);

    window_ = std::make_unique<HubFrame>(windowIdentifier, std::string(Suite::hubName));
    window_->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    window_->setAccessibleName(QString::fromUtf8(Suite::hubName.data(), static_cast<qsizetype>(Suite::hubName.size())));
    window_->onClose = [weak = QPointer<HubWindowController>(this)] {
        if (weak) weak->windowClosed();
    };
    window_->replaceContent(column);
    SettingsParts::fit(window_.get());
}

}  // namespace ulv::marrowick
