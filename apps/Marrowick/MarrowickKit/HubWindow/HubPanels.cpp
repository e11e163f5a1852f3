// The hub window's notices, keys panel, header and settings box with its two pages, the "coming
// soon" updates section, the window-level actions, and how each refresh redraws them.
#include "MarrowickKit/HubWindow/HubWindowController.h"

#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Ui/HoverButton.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"
#include "CommonKit/Ui/Symbols.h"
#include "MarrowickCore/Setup/PermissionsPage.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/HubWindow/Stacks.h"
#include "MarrowickKit/HubWindow/UpdatesSection.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "MarrowickKit/Views/HubViews.h"
#include "Platform/MainLoop/MainThread.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ulv::marrowick {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QLabel* plainLabel(const std::string& text = {}) {
    auto* label = new QLabel(qs(text));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* warningImage() {
    auto* view = new QLabel;
    if (const auto image = Symbols::image("exclamationmark.triangle.fill", 14, Symbols::Weight::bold, Look::orange()))
        view->setPixmap(QPixmap::fromImage(*image));
    return view;
}

// A notice panel: the leading views, then the button at the trailing end.
Tinted* noticePanel(const std::vector<QWidget*>& leading, QPushButton* button) {
    auto* panel = new Tinted(std::nullopt);
    auto* inside = new QWidget;
    auto* layout = Stacks::row(inside, 8, QMargins(14, 10, 14, 10));
    for (QWidget* view : leading) layout->addWidget(view, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    pin(inside, panel);
    panel->setHidden(true);
    return panel;
}

QWidget* semiboldHeading(const std::string& text) {
    auto* label = plainLabel(text);
    QFont font = Look::small();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    Look::colour(label, Look::secondaryLabel(label));
    return label;
}

}  // namespace

std::vector<QWidget*> HubWindowController::makePanels() {
    // Permissions.
    permissionsWarning_ = warningImage();
    permissionsLine_ = plainLabel();
    auto* setUp = new QPushButton(QStringLiteral("Set Up Permissions\u2026"));
    QObject::connect(setUp, &QPushButton::clicked, this, [this] { setUpPermissions(); });
    permissionsPanel_ = noticePanel({permissionsWarning_, permissionsLine_}, setUp);

    // Updates ready.
    auto* arrow = new QLabel;
    if (const auto image = Symbols::image("arrow.down.circle.fill", 14, Symbols::Weight::bold,
                                          arrow->palette().color(QPalette::Highlight)))
        arrow->setPixmap(QPixmap::fromImage(*image));
    updatesLine_ = plainLabel();
    updatesButton_ = new QPushButton(QStringLiteral("Update\u2026"));
    QObject::connect(updatesButton_, &QPushButton::clicked, this, [this] { updatePressed(); });
    updatesPanel_ = noticePanel({arrow, updatesLine_}, updatesButton_);

    // Keyboard shortcuts.
    QWidget* keysHeading = semiboldHeading("Keyboard Shortcuts");
    auto* keysPanel = new Tinted(std::nullopt);
    auto* keysInside = new QWidget;
    auto* keysLayout = Stacks::row(keysInside, 12, QMargins(14, 12, 14, 12));
    auto* texts = new QWidget;
    auto* textsLayout = Stacks::column(texts, 3);
    auto* description = plainLabel("View and change keys for all your apps in one place.");
    description->setFont(Look::regular());
    textsLayout->addWidget(description);
    auto* statusLine = new QWidget;
    auto* statusLayout = Stacks::row(statusLine, 4);
    keysStatusIcon_ = warningImage();
    keysStatusIcon_->setHidden(true);
    keysStatus_ = plainLabel();
    keysStatus_->setFont(Look::small());
    statusLayout->addWidget(keysStatusIcon_);
    statusLayout->addWidget(keysStatus_);
    statusLayout->addStretch(1);
    textsLayout->addWidget(statusLine);
    keysButton_ = new QPushButton(QStringLiteral("Show Shortcuts\u2026"));
    keysButton_->setObjectName(QString::fromUtf8(keysIdentifier));
    QObject::connect(keysButton_, &QPushButton::clicked, this, [this] { showKeys(); });
    keysLayout->addWidget(texts, 1, Qt::AlignVCenter);
    keysLayout->addWidget(keysButton_, 0, Qt::AlignVCenter);
    pin(keysInside, keysPanel);

    // The header: the hub's name and the Advanced link.
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(semiboldHeading(std::string(Suite::hubName)), 0, Qt::AlignBaseline);
    headerLayout->addStretch(1);
    advancedLink_ = new HoverButton(HoverButton::Style::link);
    advancedLink_->setObjectName(QString::fromUtf8(advancedIdentifier));
    advancedLink_->setLinkTitle("Advanced \u203A");
    QObject::connect(advancedLink_, &QPushButton::clicked, this, [this] { toggleAdvanced(); });
    headerLayout->addWidget(advancedLink_, 0, Qt::AlignBaseline);
    return {keysHeading, keysPanel, header};
}

AppBasics& HubWindowController::basics() {
    if (!basics_) {
        basics_ = std::make_unique<AppBasics>();
        basics_->onResized = [weak = QPointer<HubWindowController>(this)] {
            if (weak) weak->refresh();
        };
    }
    return *basics_;
}

QWidget* HubWindowController::section(const std::string& title, const std::optional<std::string>& note,
                                      QWidget* control, bool selectable) {
    auto* line = new QWidget;
    auto* layout = Stacks::row(line, 12, QMargins(14, 12, 14, 12));
    auto* texts = new QWidget;
    auto* textsLayout = Stacks::column(texts, 3);
    const auto flags = selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction;
    auto* titleLabel = plainLabel(title);
    titleLabel->setFont(Look::regular());
    titleLabel->setTextInteractionFlags(flags);
    textsLayout->addWidget(titleLabel);
    if (note) {
        auto* noteLabel = plainLabel(*note);
        noteLabel->setFont(Look::small());
        Look::colour(noteLabel, Look::secondaryLabel(noteLabel));
        noteLabel->setTextInteractionFlags(flags);
        textsLayout->addWidget(noteLabel);
    }
    layout->addWidget(texts, 1, Qt::AlignVCenter);
    if (control) layout->addWidget(control, 0, Qt::AlignVCenter);
    return line;
}

QWidget* HubWindowController::makeSettingsBox() {
    iconsCheckbox_ = new QCheckBox(QStringLiteral("Hide individual app icons in the panel"));
    QObject::connect(iconsCheckbox_, &QCheckBox::clicked, this, [this] { toggleIcons(); });
    hidingCheckbox_ = new QCheckBox(QStringLiteral("Minimize rolled-up and hidden windows to the taskbar"));
    QObject::connect(hidingCheckbox_, &QCheckBox::clicked, this, [this] { toggleHiding(); });
    gatherButton_ = new QPushButton(QStringLiteral("Gather Windows"));
    gatherButton_->setObjectName(QStringLiteral("hub.gather-windows"));
    gatherButton_->setFont(Look::small());
    QObject::connect(gatherButton_, &QPushButton::clicked, this, [this] { gatherWindows(); });
    gatherNote_ = plainLabel();
    gatherNote_->setObjectName(QStringLiteral("hub.gather-note"));
    gatherNote_->setFont(Look::small());
    Look::colour(gatherNote_, Look::secondaryLabel(gatherNote_));
    gatherNote_->setHidden(true);
    gatherRow_ = new QWidget;
    auto* gatherLayout = Stacks::row(gatherRow_, 8);
    gatherLayout->addWidget(gatherButton_);
    gatherLayout->addWidget(gatherNote_);
    gatherLayout->addStretch(1);

    constexpr int pageWidth = columnWidth;
    ownMain_ = new QWidget;
    auto* mainLayout = Stacks::column(ownMain_, 10, QMargins(14, 12, 14, 12));
    mainLayout->addWidget(basics().switches({iconsCheckbox_, hidingCheckbox_, gatherRow_}, true, SettingsParts::pageWidth));
    QWidget* updates = UpdatesSection::make();
    if (auto* stack = updates->layout()) stack->setContentsMargins(0, 0, 0, 0);
    for (QWidget* part : {static_cast<QWidget*>(new Hairline), updates, static_cast<QWidget*>(new Hairline),
                          static_cast<QWidget*>(AppBasics::aboutLine())}) {
        part->setFixedWidth(pageWidth - 28);
        mainLayout->addWidget(part);
    }

    ownAdvanced_ = new QWidget;
    auto* advancedLayout = Stacks::column(ownAdvanced_, 0, QMargins(0, 4, 0, 4));
    const auto button = [this](const char* title, void (HubWindowController::*action)()) {
        auto* made = new QPushButton(QString::fromUtf8(title));
        QObject::connect(made, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        return made;
    };
    const auto commit = AppInfo::commit();
    advancedSections_ = {
        section(std::string(Suite::hubName) + " " + AppInfo::version(),
                commit ? std::optional<std::string>("Built from " + *commit) : std::nullopt, nullptr, true),
        section("Crash reports", "Reports stay on this computer. Export a copy to share them.",
                button("Export Crash Reports\u2026", &HubWindowController::exportPressed), false),
        section("Tour", "Replay the main tour from the start. Each app's tour will play the next time you turn it on.",
                button("Reset Tour", &HubWindowController::resetTutorialPressed), false),
    };
    if (Suite::ownFlavor() == Suite::Flavor::release)
        advancedSections_.push_back(section("Uninstall", "Moves all apps in the suite to the Trash.",
                                            button("Uninstall Ulvastra\u2026", &HubWindowController::uninstallPressed),
                                            false));
    for (std::size_t i = 0; i < advancedSections_.size(); ++i) {
        if (i) advancedLayout->addWidget(new Hairline);
        advancedLayout->addWidget(advancedSections_[i]);
    }

    // Both pages in one box as tall as the taller, so that swapping them never resizes the window.
    auto* box = new Tinted(std::nullopt);
    auto* pages = new QWidget;
    auto* grid = new QGridLayout(pages);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(ownMain_, 0, 0, Qt::AlignTop);
    grid->addWidget(ownAdvanced_, 0, 0, Qt::AlignTop);
    for (QWidget* page : {ownMain_, ownAdvanced_}) {
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
    }
    pin(pages, box);
    showMainPage();
    return box;
}

void HubWindowController::showMainPage() {
    if (!ownMain_) return;
    ownMain_->setHidden(false);
    ownAdvanced_->setHidden(true);
    advancedLink_->setLinkTitle("Advanced \u203A");
}

void HubWindowController::toggleAdvanced() {
    MainThread::assertOn();
    const bool advancedWasHidden = ownAdvanced_->isHidden();
    ownMain_->setHidden(advancedWasHidden);
    ownAdvanced_->setHidden(!advancedWasHidden);
    advancedLink_->setLinkTitle(advancedWasHidden ? "\u2039 Exit Advanced" : "Advanced \u203A");
}

void HubWindowController::refreshPanels() {
    // Keys.
    const KeysList::List keys = apps_.keysList();
    keysButton_->setText(qs(keys.button.title));
    keysButton_->setStyleSheet(keys.button.isOrange ? QStringLiteral("color: %1").arg(Look::orange().name()) : QString());
    keysButton_->setAccessibleName(qs(keys.button.accessibilityLabel));
    keysStatus_->setText(qs(keys.summary.status));
    Look::colour(keysStatus_, keys.summary.hasClash()       ? Look::orange()
                              : keys.summary.overlaps <= 0 ? Look::secondaryLabel(keysStatus_)
                                                            : UpdatesSection::overlapYellow(keysStatus_));
    keysStatusIcon_->setHidden(!keys.summary.hasClash());

    // Permissions.
    const auto permissions = PermissionsPage::line(apps_.lackingPermissions(), apps_.offeredPermissions());
    permissionsLine_->setText(permissions ? qs(permissions->text) : QString());
    Look::colour(permissionsLine_, !permissions || permissions->isWarning ? Look::orange()
                                                                          : Look::secondaryLabel(permissionsLine_));
    permissionsWarning_->setHidden(permissions && !permissions->isWarning);

    // Updates.
    if (parts_.askToReopenIfReplaced) parts_.askToReopenIfReplaced();
    const auto updates = HubRow::updates(parts_.updateShown ? parts_.updateShown() : std::nullopt, offers());
    updatesButton_->setHidden(!updates.offersButton);
    updatesLine_->setText(updates.line ? qs(*updates.line) : QString());

    // Either panel that comes or goes refits the window at once.
    const bool permissionsShow = permissions.has_value();
    const bool updatesShow = updates.line.has_value();
    if (permissionsPanel_->isHidden() == permissionsShow || updatesPanel_->isHidden() == updatesShow) {
        permissionsPanel_->setHidden(!permissionsShow);
        updatesPanel_->setHidden(!updatesShow);
        SettingsParts::fit(window_.get());
    }
}

void HubWindowController::refreshSettings() {
    iconsCheckbox_->setChecked(apps_.settings().iconsHidden());
    hidingCheckbox_->setChecked(apps_.settings().hidingMinimizes());
    const auto unavailable = apps_.gatherUnavailable();
    gatherButton_->setEnabled(!unavailable);
    gatherButton_->setToolTip(qs(unavailable.value_or("Bring offscreen boards and windows back into view.")));
    const auto note = apps_.gatherNote();
    gatherNote_->setText(note ? qs(*note) : QString());
    gatherNote_->setHidden(!note);
    basics().refresh();
}

namespace {

// What a window-level action opens lies outside the window; without it the action does nothing.
void carryOut(const std::function<void()>& part) {
    MainThread::assertOn();
    if (part) part();
}

}  // namespace

void HubWindowController::showKeys() { carryOut(parts_.showKeys); }
void HubWindowController::setUpPermissions() { carryOut(parts_.showPermissions); }
void HubWindowController::showHowToUse() { carryOut(parts_.showHowToUse); }
void HubWindowController::updatePressed() { carryOut(parts_.offerUpdates); }

void HubWindowController::exportPressed() {
    MainThread::assertOn();
    if (parts_.exportCrashReports) parts_.exportCrashReports(apps_.installedLocations());
}

void HubWindowController::resetTutorialPressed() {
    MainThread::assertOn();
    showMainPage();
    apps_.resetTours();
}

void HubWindowController::uninstallPressed() {
    MainThread::assertOn();
    if (parts_.uninstall) parts_.uninstall(apps_.installedLocations());
}

void HubWindowController::gatherWindows() {
    MainThread::assertOn();
    apps_.gatherWindows();
}

void HubWindowController::toggleIcons() {
    MainThread::assertOn();
    const bool hidden = iconsCheckbox_->isChecked();
    apps_.settings().setIconsHidden(hidden);
    apps_.setIconsHidden(hidden);
}

void HubWindowController::toggleHiding() {
    MainThread::assertOn();
    apps_.settings().setHidingMinimizes(hidingCheckbox_->isChecked());
}

}  // namespace ulv::marrowick
