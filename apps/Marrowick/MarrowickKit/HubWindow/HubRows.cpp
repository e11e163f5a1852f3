// The hub window's app rows: built once per app, brought up to date at each refresh from the hub's
// rules, their actions, the info popover, and where a row's switch is on screen.
#include "MarrowickKit/HubWindow/HubWindowController.h"

#include "CommonCore/Desktop/PlaceNames.h"
#include "CommonCore/Suite/AppVersion.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/HoverButton.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Symbols.h"
#include "MarrowickCore/Catalogue/Catalogue.h"
#include "MarrowickCore/Catalogue/Stage.h"
#include "MarrowickCore/Menu/HowToUse.h"
#include "MarrowickCore/Status/ShortTime.h"
#include "MarrowickKit/Apps/Apps.h"
#include "MarrowickKit/HubWindow/Stacks.h"
#include "MarrowickKit/HubWindow/RowParts.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "MarrowickKit/Views/HubViews.h"
#include "Platform/Bundle/BundleInfo.h"
#include "Platform/MainLoop/MainThread.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace ulv::marrowick {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

void carry(QObject* control, const std::string& bundleID) {
    control->setProperty(HubWindowController::appProperty, qs(bundleID));
}

QPixmap symbol(std::string_view name, double size, const QColor& colour) {
    const auto image = Symbols::image(name, size, Symbols::Weight::regular, colour);
    return image ? QPixmap::fromImage(*image) : QPixmap();
}

QLabel* plainLabel(const std::string& text = {}) {
    auto* label = new QLabel(qs(text));
    label->setTextFormat(Qt::PlainText);
    return label;
}


// The app's icon, at 40 % while the row is faint, as the row's alpha would draw it.
void drawIcon(QLabel& view, const std::optional<std::string>& location) {
    const QPixmap pixmap = (location ? AppIcon::image(*location) : AppIcon::generic()).pixmap(32, 32);
    if (!view.property("faint").toBool() || pixmap.isNull()) return view.setPixmap(pixmap);
    QPixmap faint(pixmap.size());
    faint.setDevicePixelRatio(pixmap.devicePixelRatio());
    faint.fill(Qt::transparent);
    QPainter painter(&faint);
    painter.setOpacity(0.4);
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    view.setPixmap(faint);
}

void setHiddenIfChanged(QWidget* view, bool hidden) {
    if (view->isHidden() != hidden) view->setHidden(hidden);
}

}  // namespace

const ManagedApp* HubWindowController::appFor(QObject* sender) const {
    if (!sender) return nullptr;
    const QString id = sender->property(appProperty).toString();
    if (id.isEmpty()) return nullptr;
    for (const auto& app : apps_.catalogue())
        if (qs(app.bundleID) == id) return &app;
    return nullptr;
}

QWidget* HubWindowController::makeRow(const ManagedApp& app) {
    const std::string& name = app.name;
    const std::string& id = app.bundleID;
    Row& row = rows_[id];
    row.app = app;

    row.icon = new QLabel;
    row.icon->setFixedSize(32, 32);
    row.title = new QLabel;
    row.title->setTextFormat(Qt::RichText);
    QString title = QStringLiteral("<span style=\"font-weight:600\">%1</span>").arg(qs(name).toHtmlEscaped());
    if (app.stage)
        title += QStringLiteral(" <span style=\"color:%1\">%2</span>")
                     .arg(Look::secondaryLabel(row.title).name(), qs(marker(*app.stage).substr(1)).toHtmlEscaped());
    row.title->setText(title);
    row.title->setFont(Look::regular());
    for (QLabel* named : {row.icon, row.title}) {
        carry(named, id);
        named->installEventFilter(this);
        named->setCursor(Qt::PointingHandCursor);
    }

    row.update = new HoverButton(HoverButton::Style::link);
    row.update->setLinkTitle("(update ready)");
    carry(row.update, id);
    QObject::connect(row.update, &QPushButton::clicked, this, [this, b = row.update] { updateOnePressed(b); });
    row.update->setToolTip(qs("Update " + name + " now"));
    row.update->setAccessibleName(qs("Update " + name));
    row.update->setHidden(true);

    row.info = new HoverButton(HoverButton::Style::icon);
    row.info->setIcon(symbol("info.circle", 14, Look::secondaryLabel(row.info)));
    carry(row.info, id);
    QObject::connect(row.info, &QPushButton::clicked, this, [this, b = row.info] { infoPressed(b); });
    row.info->setAccessibleName(qs("About " + name));
    row.info->setToolTip(qs("See how " + name + " works"));

    auto* titleLine = new QWidget;
    auto* titleLayout = Stacks::row(titleLine, 4);
    titleLayout->addWidget(row.title, 0, Qt::AlignVCenter);
    titleLayout->addWidget(row.info, 0, Qt::AlignVCenter);
    titleLayout->addSpacing(4);
    titleLayout->addWidget(row.update, 0, Qt::AlignVCenter);

    row.status = plainLabel();
    row.status->setFont(Look::small());
    row.status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.dot = new Dot;
    row.install = new QPushButton(QStringLiteral("Install"));
    carry(row.install, id);
    QObject::connect(row.install, &QPushButton::clicked, this, [this, b = row.install] { installPressed(b); });
    row.install->setFont(Look::small());
    row.install->setAccessibleName(qs("Install " + name));
    row.install->setHidden(true);
    auto* statusGroup = new QWidget;
    statusGroup->setFixedWidth(170);
    auto* statusLayout = Stacks::row(statusGroup, 6);
    statusLayout->addStretch(1);
    statusLayout->addWidget(row.dot, 0, Qt::AlignVCenter);
    statusLayout->addWidget(row.status, 0, Qt::AlignVCenter);
    statusLayout->addWidget(row.install, 0, Qt::AlignVCenter);

    row.toggle = new Toggle;
    carry(row.toggle, id);
    QObject::connect(row.toggle, &QAbstractButton::clicked, this, [this, b = row.toggle] { toggled(b); });
    row.toggle->setAccessibleName(qs(name));
    row.toggle->setAccessibleDescription(qs("Launches or quits " + name));

    row.settings = new HoverButton(HoverButton::Style::icon);
    row.settings->setIcon(symbol("gearshape", 14, Look::secondaryLabel(row.settings)));
    carry(row.settings, id);
    QObject::connect(row.settings, &QPushButton::clicked, this, [this, b = row.settings] { settingsPressed(b); });
    row.settings->setAccessibleName(qs(name + " Settings"));
    row.settings->setToolTip(qs(name + " Settings"));

    auto* mainLine = new QWidget;
    auto* mainLayout = Stacks::row(mainLine, 12, QMargins(14, 13, 10, 13));
    mainLayout->addWidget(row.icon, 0, Qt::AlignVCenter);
    mainLayout->addWidget(titleLine, 0, Qt::AlignVCenter);
    mainLayout->addStretch(1);
    mainLayout->addWidget(statusGroup, 0, Qt::AlignVCenter);
    mainLayout->addWidget(row.toggle, 0, Qt::AlignVCenter);
    mainLayout->addWidget(row.settings, 0, Qt::AlignVCenter);

    // The crash strip, inset under the name.
    row.crash = new Tinted(Look::orange());
    row.crashText = plainLabel();
    row.crashText->setFont(Look::small());
    auto* warning = new QLabel;
    warning->setPixmap(symbol("exclamationmark.triangle", 12, Look::orange()));
    row.report = new QPushButton(QStringLiteral("Show Report"));
    row.again = new QPushButton(QStringLiteral("Launch Again"));
    for (QPushButton* button : {row.report, row.again}) {
        carry(button, id);
        button->setFont(Look::small());
        button->setFlat(true);
    }
    QObject::connect(row.report, &QPushButton::clicked, this, [this, b = row.report] { reportPressed(b); });
    QObject::connect(row.again, &QPushButton::clicked, this, [this, b = row.again] { againPressed(b); });
    row.report->setAccessibleName(qs("Show " + name + "'s crash report"));
    row.again->setAccessibleName(qs("Launch " + name + " again"));
    auto* strip = new QWidget;
    auto* stripLayout = Stacks::row(strip, 8, QMargins(10, 6, 10, 6));
    stripLayout->addWidget(warning, 0, Qt::AlignVCenter);
    stripLayout->addWidget(row.crashText, 1, Qt::AlignVCenter);
    stripLayout->addWidget(row.report, 0, Qt::AlignVCenter);
    stripLayout->addWidget(row.again, 0, Qt::AlignVCenter);
    pin(strip, row.crash);
    row.crashHolder = new QWidget;
    auto* holderLayout = Stacks::row(row.crashHolder, 0, QMargins(58, 0, 14, 10));
    holderLayout->addWidget(row.crash);
    row.crashHolder->setHidden(true);

    row.whole = new QWidget;
    auto* wholeLayout = Stacks::column(row.whole, 0);
    wholeLayout->addWidget(mainLine);
    wholeLayout->addWidget(row.crashHolder);
    row.whole->setAccessibleName(qs(name));
    return row.whole;
}

void HubWindowController::refreshRow(Row& row) {
    const ManagedApp& app = row.app;
    const std::string& name = app.name;
    const AppStatus status = apps_.status(app);

    const bool installedChanged = row.drawnInstalled != status.isInstalled;
    row.drawnInstalled = status.isInstalled;

    const auto location = apps_.location(app);
    const AppIcon::Drawn wanted{location, location ? AppIcon::drawn(*location) : std::nullopt};
    if (row.drawnIcon != wanted) {
        row.drawnIcon = wanted;
        drawIcon(*row.icon, location);
    }

    const HubRow shown = HubRow::make(status, name, app.buildHint(), apps_.suiteApp(app), apps_.canInstall(app),
                                      apps_.installsHere ? apps_.installsHere() : false,
                                      apps_.installing().contains(app.bundleID),
                                      parts_.updateShown ? parts_.updateShown() : std::nullopt, [&] {
                                          std::set<Suite::App> updatable;
                                          for (const auto& offer : offers()) updatable.insert(offer.app);
                                          return updatable;
                                      }());

    if (installedChanged) {
        row.icon->setProperty("faint", shown.isFaint);
        drawIcon(*row.icon, location);
        for (QLabel* named : {row.icon, row.title}) named->setToolTip(shown.nameHint ? qs(*shown.nameHint) : QString());
        QColor nameColour = Look::label(row.title);
        if (shown.isFaint) nameColour.setAlphaF(0.4f);
        Look::colour(row.title, nameColour);
        row.whole->setToolTip(shown.hint ? qs(*shown.hint) : QString());
        row.status->setToolTip(shown.hint ? qs(*shown.hint) : QString());
        if (!status.isInstalled)
            apps_.say(apps_.canInstall(app)
                          ? LogMessage(name, " is not installed. ", std::string(Suite::hubName), " carries it: Install.")
                          : LogMessage(name, " is not installed. ", app.buildHint()));
    }

    setHiddenIfChanged(row.update, !shown.showsUpdate);
    row.status->setText(qs(shown.text));
    Look::colour(row.status, shown.needsAttention ? Look::orange() : Look::secondaryLabel(row.status));

    row.install->setHidden(shown.install == HubRow::Install::hidden);
    row.install->setEnabled(shown.install != HubRow::Install::installing);
    row.install->setText(qs(std::string(title(shown.install))));
    if (shown.installSaysWhere && apps_.neighbours().folders.installed && apps_.suiteApp(app)) {
        const std::string folder =
            std::filesystem::path(apps_.neighbours().folders.installed(*apps_.suiteApp(app))).parent_path().string();
        row.install->setToolTip(qs("Installs " + name + " from " + std::string(Suite::hubName) + " in " + folder + "."));
    } else {
        row.install->setToolTip({});
    }
    row.status->setHidden(!shown.showsStatus());
    row.dot->setHidden(!shown.showsStatus());
    row.dot->setColour(shown.dot == HubRow::Dot::attention ? Look::orange()
                       : shown.dot == HubRow::Dot::active  ? Look::green()
                                                           : tertiaryLabel(row.dot));
    row.toggle->setOn(shown.isOn);
    row.toggle->setEnabled(shown.canBeSwitched);
    row.settings->setEnabled(shown.hasSettings);
    row.crashHolder->setHidden(!shown.showsCrash);
    if (status.crashedAt) row.crashText->setText(qs("It quit unexpectedly at " + ShortTime::of(*status.crashedAt) + "."));
}

bool HubWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        watched->property(appProperty).isValid()) {
        namePressed(watched);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void HubWindowController::toggled(QObject* sender) {
    MainThread::assertOn();
    const ManagedApp* app = appFor(sender);
    auto* toggle = dynamic_cast<Toggle*>(sender);
    if (!app || !toggle) return;
    // The switch stays as clicked until the next refresh shows what the app now is.
    if (toggle->isOn())
        apps_.switchOn(*app);
    else
        apps_.quit(*app);
}

void HubWindowController::settingsPressed(QObject* sender) {
    MainThread::assertOn();
    if (const ManagedApp* app = appFor(sender)) apps_.openSettings(*app);
}

void HubWindowController::namePressed(QObject* sender) {
    MainThread::assertOn();
    const ManagedApp* app = appFor(sender);
    if (!app) return;
    const auto found = rows_.find(app->bundleID);
    if (found != rows_.end() && found->second.settings->isEnabled()) apps_.openSettings(*app);
}

void HubWindowController::installPressed(QObject* sender) {
    MainThread::assertOn();
    const ManagedApp* app = appFor(sender);
    if (!app) return;
    QPointer<HubWindowController> weak(this);
    apps_.install(*app, [weak, app = *app](std::optional<std::string> problem) {
        if (!problem) return;
        if (weak) return weak->installEnded(app, problem);
        QMessageBox box(QMessageBox::Warning, qs(std::string(Suite::hubName)), qs("Couldn't install " + app.name), QMessageBox::Ok);
        box.setInformativeText(qs(*problem));
        box.exec();
    });
}

void HubWindowController::installEnded(const ManagedApp& app, const std::optional<std::string>& problem) {
    if (!problem) return;
    auto* box = new QMessageBox(QMessageBox::Warning, qs(std::string(Suite::hubName)), qs("Couldn't install " + app.name), QMessageBox::Ok,
                                window_ ? window_.get() : nullptr);
    box->setInformativeText(qs(*problem));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (window_) {
        box->setWindowModality(Qt::WindowModal);
        box->open();
    } else {
        box->exec();
    }
}

void HubWindowController::reportPressed(QObject* sender) {
    MainThread::assertOn();
    if (const ManagedApp* app = appFor(sender)) apps_.showCrashReport(*app);
}

void HubWindowController::againPressed(QObject* sender) {
    MainThread::assertOn();
    if (const ManagedApp* app = appFor(sender)) apps_.setActive(true, *app);
}

void HubWindowController::updateOnePressed(QObject* sender) {
    MainThread::assertOn();
    const ManagedApp* app = appFor(sender);
    if (!app) return;
    if (const auto suite = apps_.suiteApp(*app); suite && parts_.updateOnly) parts_.updateOnly(*suite);
}

void HubWindowController::showMePressed(QObject* sender) {
    MainThread::assertOn();
    const ManagedApp* app = appFor(sender);
    if (!app) return;
    if (infoPopover_) infoPopover_->close();
    apps_.takeTour(*app);
}

void HubWindowController::infoPressed(QObject* sender) {
    MainThread::assertOn();
    const ManagedApp* app = appFor(sender);
    auto* button = qobject_cast<QWidget*>(sender);
    if (!app || !button) return;
    const auto suite = apps_.suiteApp(*app);
    if (!suite) return;
    const AppStatus status = apps_.status(*app);
    std::map<Suite::App, std::vector<SuiteKeys::Entry>> said;
    if (status.keys) said[*suite] = *status.keys;
    const auto lines = HowToUse::lines({*suite}, said);
    const auto location = apps_.location(*app);

    auto* popover = new QFrame(button, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setObjectName(QStringLiteral("hub.info"));
    popover->setFrameShape(QFrame::StyledPanel);
    auto* column = Stacks::column(popover, 8, QMargins(16, 16, 16, 16));

    auto* header = new QWidget;
    auto* headerLayout = Stacks::row(header, 10);
    auto* icon = new QLabel;
    icon->setPixmap((location ? AppIcon::image(*location) : AppIcon::generic()).pixmap(40, 40));
    icon->setFixedSize(40, 40);
    auto* title = plainLabel(app->name);
    title->setFont(Look::font(15, true));
    auto* titleLine = new QWidget;
    auto* titleLayout = Stacks::row(titleLine, 10);
    titleLayout->addWidget(title, 0, Qt::AlignBaseline);
    if (status.isInstalled && status.tour) {
        auto* showMe = new HoverButton(HoverButton::Style::link);
        showMe->setLinkTitle("Show Me");
        carry(showMe, app->bundleID);
        QObject::connect(showMe, &QPushButton::clicked, this, [this, showMe] { showMePressed(showMe); });
        titleLayout->addWidget(showMe, 0, Qt::AlignBaseline);
    }
    headerLayout->addWidget(icon, 0, Qt::AlignVCenter);
    headerLayout->addWidget(titleLine, 0, Qt::AlignVCenter);
    column->addWidget(header);

    const auto wrapping = [&](const std::string& text, bool small) {
        auto* label = plainLabel(text);
        label->setWordWrap(true);
        label->setFixedWidth(320);
        if (small) {
            label->setFont(Look::small());
            Look::colour(label, Look::secondaryLabel(label));
        }
        column->addWidget(label);
    };
    if (const auto entry = Catalogue::entry(*suite)) wrapping(entry->about, false);
    if (!lines.empty()) {
        auto* heading = plainLabel("How to use it");
        QFont font = Look::small();
        font.setWeight(QFont::DemiBold);
        heading->setFont(font);
        Look::colour(heading, Look::secondaryLabel(heading));
        column->addWidget(heading);
        wrapping(lines.front().text, false);
    }
    if (location)
        if (const auto info = BundleInfo::read(*location))
            wrapping("Version " + AppVersion::text(info->stringForKey("CFBundleShortVersionString"),
                                                   info->stringForKey("CFBundleVersion")),
                     true);
    if (!status.isInstalled) wrapping("Not installed on " + std::string(PlaceNames::thisComputer) + ".", true);

    popover->adjustSize();
    popover->move(button->mapToGlobal(QPoint(button->width() / 2 - popover->width() / 2, button->height())));
    if (infoPopover_) infoPopover_->close();
    infoPopover_ = popover;
    popover->show();
}

std::optional<Rect> HubWindowController::switchFrame(const std::string& name) const {
    if (!window_ || !window_->isVisible()) return std::nullopt;
    for (const auto& [id, row] : rows_) {
        if (row.app.name != name) continue;
        if (row.toggle->isHidden() || !row.toggle->window() || !row.toggle->isVisible()) return std::nullopt;
        const QPoint topLeft = row.toggle->mapToGlobal(QPoint(0, 0));
        return Rect(topLeft.x(), topLeft.y(), row.toggle->width(), row.toggle->height());
    }
    return std::nullopt;
}

}  // namespace ulv::marrowick
