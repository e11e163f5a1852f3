// The window drives the walk that SetupFlow decides: every redraw rebuilds the step list and the page
// from the flow and the choices, so that nothing shown can drift from the state.
#include "MarrowickKit/Setup/SetupWindow.h"

#include "MarrowickCore/Catalogue/Catalogue.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonCore/State/SuiteStatePreferences.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Life/LoginItem.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"
#include "MarrowickCore/Status/AppStatus.h"
#include "MarrowickKit/Icons/AppIcon.h"
#include "MarrowickKit/Places/SuiteFolders.h"
#include "MarrowickKit/Setup/PermissionRestart.h"
#include "MarrowickKit/Setup/SetupLabels.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "MarrowickKit/Views/HubViews.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Places/Places.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace ulv::marrowick {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }
using SetupLabels::body;
using SetupLabels::note;
using SetupLabels::pageTitle;
using SetupLabels::pageWidth;

std::string homeShortened(const std::string& path) {
    const std::string home = QDir::homePath().toStdString();
    if (!home.empty() && path.rfind(home, 0) == 0)
        return "~" + path.substr(home.size());
    return path;
}

}  // namespace

SetupWindowController::Seams SetupWindowController::Seams::live(Apps& apps) {
    Apps* managed = &apps;
    Seams seams;
    seams.choices = [] { return SuiteFolders::choices(); };
    seams.quits = [](const std::set<Suite::App>& chosen) { return SuiteFolders::quits(chosen, std::nullopt); };
    seams.appsFolder = [] { return SuiteFolders::appsFolder(); };
    seams.carried = [](Suite::App app) { return SuiteFolders::carried(app); };
    seams.present = [](Suite::App app) { return SuiteFolders::present(app); };
    seams.version = [](const std::string& bundle) { return SuiteFolders::version(bundle); };
    seams.testFolders = [] { return SuiteFolders::test().has_value(); };
    seams.install = [](const std::vector<Suite::App>& copy, const SuiteSetup::QuitPlan& quits,
                       std::function<void(const std::string&)> progress, std::function<void(SuiteInstall::Outcome)> done) {
        SuiteInstall::run(copy, quits, std::move(progress), std::move(done));
    };
    seams.loginItemIsOn = [] { return LoginItem::isOn(); };
    seams.turnLoginItemOn = [] { return LoginItem::set(true); };
    // Login items are autostart entries here: their folder, in the desktop's file manager.
    seams.openLoginItems = [] {
        const auto folder = Places::autostartFolder();
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        QDesktopServices::openUrl(QUrl::fromLocalFile(q(folder)));
    };
    seams.saidByDevelopment = [](Suite::App app) {
        SuiteStatePreferences store;
        return SuiteStateFile(store).said(Suite::identifier(app, Suite::Flavor::development));
    };
    seams.announce = [](const std::string& text, QWidget* about) {
        // The toolkit has no announcement of its own: an alert on the row's state, named with the news.
        about->setAccessibleName(q(text));
        QAccessibleEvent alert(about, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    };
    seams.restart = [managed](const ManagedApp& app, Suite::App suiteApp, std::function<void(bool)> done) {
        PermissionRestart::restart(app, suiteApp, *managed, std::move(done));
    };
    seams.say = [](const LogMessage& message) { ulv::log(message); };
    return seams;
}

SetupWindowController::SetupWindowController(Apps& apps) : SetupWindowController(apps, Seams::live(apps)) {}

SetupWindowController::SetupWindowController(Apps& apps, Seams seams) : apps_(apps), seams_(std::move(seams)) {}

SetupWindowController::~SetupWindowController() { apps_.endSetupWatch(); }

QWidget* SetupWindowController::content() const { return contentBox_; }

void SetupWindowController::makeWindow() {
    window_ = std::make_unique<HubFrame>(std::string(windowIdentifier), "Set Up " + std::string(Suite::hubName));
    auto* whole = new QWidget;
    auto* beside = new QHBoxLayout(whole);
    beside->setContentsMargins(0, 0, 0, 0);
    beside->setSpacing(0);

    auto* sidebar = new QWidget;
    sidebar->setFixedWidth(200);
    sidebar->setAutoFillBackground(true);
    QPalette shaded = sidebar->palette();
    shaded.setColor(QPalette::Window, shaded.color(QPalette::Window).darker(106));
    sidebar->setPalette(shaded);
    steps_ = new QVBoxLayout(sidebar);
    steps_->setContentsMargins(18, 22, 18, 18);
    steps_->setSpacing(8);
    steps_->setAlignment(Qt::AlignTop);
    beside->addWidget(sidebar);

    auto* main = new QWidget;
    main->setMinimumHeight(440);
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(18);
    contentBox_ = new QWidget;
    content_ = new QVBoxLayout(contentBox_);
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(14);
    content_->setAlignment(Qt::AlignTop);
    column->addWidget(contentBox_);
    column->addStretch(1);
    auto* buttons = new QWidget;
    buttons->setFixedWidth(pageWidth);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    back_ = new QPushButton("Back");
    next_ = new QPushButton("Continue");
    QObject::connect(back_, &QPushButton::clicked, this, [this] { backPressed(); });
    QObject::connect(next_, &QPushButton::clicked, this, [this] { nextPressed(); });
    buttonRow->addWidget(back_);
    buttonRow->addWidget(next_);
    column->addWidget(buttons);
    beside->addWidget(main);

    progress_ = new QLabel(whole);
    progress_->hide();
    progress_->setFont(Look::regular());
    Look::colour(progress_, Look::secondaryLabel());
    window_->replaceContent(whole);
    QPointer<SetupWindowController> alive(this);
    window_->onClose = [alive] {
        if (alive)
            alive->windowWillClose();
    };
}

void SetupWindowController::show() {
    MainThread::assertOn();
    if (!window_)
        makeWindow();
    flow_ = SetupFlow::setup();
    setAside_.reset();
    window_->setWindowTitle(q("Set Up " + std::string(Suite::hubName)));
    choices_ = seams_.choices();
    chosen_.clear();
    for (const auto& [app, choice] : choices_)
        if (choice.copies())
            chosen_.insert(app);
    redraw();
    SettingsParts::show(window_.get());
}

std::optional<ManagedApp> SetupWindowController::managedApp(Suite::App app) const {
    if (const ManagedApp* entry = Catalogue::find(apps_.catalogue(), app)) return *entry;
    return std::nullopt;
}

SuiteSetup::QuitPlan SetupWindowController::quitsNow() const { return seams_.quits(chosen_); }

void SetupWindowController::redraw() {
    MainThread::assertOn();
    apps_.endSetupWatch();
    while (auto* item = steps_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto steps = flow_.steps();
    const auto spoken = flow_.spokenSteps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto* label = new QLabel(q(steps[i].text));
        if (i < spoken.size())
            label->setAccessibleName(q(spoken[i]));
        QFont font = Look::regular();
        if (steps[i].isCurrent)
            font.setWeight(QFont::DemiBold);
        label->setFont(font);
        Look::colour(label, steps[i].isCurrent ? Look::label() : Look::secondaryLabel());
        steps_->addWidget(label);
    }
    // The progress line lives on, kept by the window while its page does not show it; everything
    // else of the page is made anew.
    content_->removeWidget(progress_);
    progress_->setParent(window_.get());
    progress_->hide();
    while (auto* item = content_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    std::vector<QWidget*> views;
    switch (flow_.page()) {
        case SuiteSetup::Page::install: views = installPage(); break;
        case SuiteSetup::Page::loginItems: views = loginItemsPage(); break;
        case SuiteSetup::Page::permissions: views = permissionsPage(); break;
    }
    for (auto* view : views) {
        content_->addWidget(view);
        view->show();
    }
    back_->setVisible(flow_.showsBack());
    next_->setEnabled(flow_.canContinue());
    next_->setText(q(flow_.continueTitle()));
    next_->setDefault(true);
    next_->setAutoDefault(true);
    progress_->clear();
    SettingsParts::fit(window_.get());
    if (flow_.page() == SuiteSetup::Page::permissions)
        startPermissionsWatch();
}

QIcon SetupWindowController::iconOf(Suite::App app) {
    const std::string present = seams_.present(app);
    if (!present.empty() && std::filesystem::exists(present))
        return AppIcon::image(present);
    if (const auto carried = seams_.carried(app))
        return AppIcon::image(*carried);
    return AppIcon::generic();
}

QWidget* SetupWindowController::row(const QIcon& icon, const std::string& title, const std::string& detail,
                                    QWidget* detailView, QWidget* trailing) {
    auto* made = new QWidget;
    made->setAccessibleName(q(title));
    auto* beside = new QHBoxLayout(made);
    beside->setContentsMargins(12, 8, 12, 8);
    beside->setSpacing(10);
    auto* image = new QLabel;
    image->setPixmap((icon.isNull() ? AppIcon::generic() : icon).pixmap(28, 28));
    image->setFixedSize(28, 28);
    beside->addWidget(image, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* titleLabel = new QLabel(q(title));
    QFont semibold = Look::regular();
    semibold.setWeight(QFont::DemiBold);
    titleLabel->setFont(semibold);
    texts->addWidget(titleLabel);
    if (detailView)
        texts->addWidget(detailView);
    else if (!detail.empty()) {
        auto* detailLabel = new QLabel(q(detail));
        detailLabel->setFont(Look::small());
        Look::colour(detailLabel, Look::secondaryLabel());
        texts->addWidget(detailLabel);
    }
    beside->addLayout(texts, 1);
    if (trailing)
        beside->addWidget(trailing, 0, Qt::AlignVCenter);
    return made;
}

QWidget* SetupWindowController::panel(const std::vector<QWidget*>& rows) {
    auto* tinted = new Tinted(std::nullopt);
    tinted->setFixedWidth(pageWidth);
    auto* box = new QWidget;
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 6, 0, 6);
    stack->setSpacing(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            stack->addWidget(new Hairline);
        stack->addWidget(rows[i]);
    }
    pin(box, tinted);
    return tinted;
}

QWidget* SetupWindowController::appRow(Suite::App app, const SuiteSetup::Choice& choice) {
    auto* box = new QCheckBox;
    box->setObjectName(q(std::string(Suite::rawValue(app))));
    box->setChecked(chosen_.contains(app) || !choice.copies());
    box->setEnabled(choice.copies() && flow_.choicesCanChange());
    box->setAccessibleName(q("Install " + std::string(Suite::name(app))));
    QObject::connect(box, &QCheckBox::toggled, this, [this, box] { tickInstall(box); });
    std::vector<std::string> parts;
    if (const auto managed = managedApp(app); managed && !managed->summary.empty())
        parts.push_back(managed->summary);
    const auto carried = seams_.carried(app);
    const auto version = carried ? seams_.version(*carried) : std::nullopt;
    if (const auto detail = SuiteSetup::welcomeDetail(choice, version); detail && !detail->empty())
        parts.push_back(*detail);
    std::string detail;
    for (const auto& part : parts)
        detail += (detail.empty() ? "" : "  \u00B7  ") + part;
    return row(iconOf(app), std::string(Suite::name(app)), detail, nullptr, box);
}

QWidget* SetupWindowController::quitRow(const SuiteSetup::Quit& quit) {
    std::string kind(SuiteSetup::text(quit.kind));
    if (!kind.empty())
        kind[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(kind[0])));
    const auto& path = quit.running.path;
    const std::string where = path ? homeShortened(*path) : quit.running.bundleID;
    return row(path ? AppIcon::image(*path) : AppIcon::generic(), std::string(Suite::name(quit.app)), kind + ": " + where,
               nullptr, nullptr);
}

std::vector<QWidget*> SetupWindowController::installPage() {
    std::vector<QWidget*> views{pageTitle(std::string(Suite::hubName)),
                                body("Your desktop, within reach. Choose the tools to install.")};
    std::vector<QWidget*> rows;
    for (const auto app : Suite::allCases)
        if (const auto found = choices_.find(app); found != choices_.end())
            rows.push_back(appRow(app, found->second));
    if (!rows.empty()) {
        views.push_back(panel(rows));
        views.push_back(note("Selected apps will be installed in " + seams_.appsFolder() + "."));
    } else {
        views.push_back(note("This copy of " + std::string(Suite::hubName) + " includes no apps to install."));
    }
    if (!flow_.installed) {
        std::vector<SuiteSetup::Quit> quits;
        for (const auto& stage : quitsNow())
            quits.insert(quits.end(), stage.begin(), stage.end());
        if (!quits.empty()) {
            auto* heading = new QLabel("Apps that will quit before installation");
            QFont font = Look::small();
            font.setWeight(QFont::DemiBold);
            heading->setFont(font);
            Look::colour(heading, Look::secondaryLabel());
            views.push_back(heading);
            std::vector<QWidget*> quitRows;
            std::set<Suite::App> quitting;
            bool development = false;
            for (const auto& quit : quits) {
                quitRows.push_back(quitRow(quit));
                quitting.insert(quit.app);
                development = development || quit.kind == SuiteSetup::Kind::development;
            }
            views.push_back(panel(quitRows));
            if (const auto text = SuiteSetup::quitNote(quitting, development); !text.empty())
                views.push_back(note(text));
        }
    }
    views.push_back(progress_);
    return views;
}

std::vector<QWidget*> SetupWindowController::loginItemsPage() {
    auto* open = new QPushButton("Open Login Items Settings");
    QObject::connect(open, &QPushButton::clicked, this, [this] { openLoginItems(); });
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(open);
    line->addStretch(1);
    return {pageTitle("Remove Older Login Items"), body(loginNote_.value_or("")), holder};
}

void SetupWindowController::openLoginItems() { seams_.openLoginItems(); }

void SetupWindowController::tickInstall(QWidget* checkbox) {
    MainThread::assertOn();
    auto* box = dynamic_cast<QCheckBox*>(checkbox);
    if (!box)
        return;
    const auto app = Suite::fromRaw(box->objectName().toStdString());
    if (!app)
        return;
    if (box->isChecked())
        chosen_.insert(*app);
    else
        chosen_.erase(*app);
    // After the toggle has unwound: the redraw replaces the box that sent it.
    QMetaObject::invokeMethod(this, [this] { redraw(); }, Qt::QueuedConnection);
}

void SetupWindowController::nextPressed() {
    MainThread::assertOn();
    const auto answer = flow_.continued(
        [this] { return SuiteSetup::toCopy(choices_, chosen_).empty() && quitsNow().empty(); });
    switch (answer) {
        case SetupFlow::Continued::install: return install();
        case SetupFlow::Continued::nothingToInstall: return installFinished({}, std::nullopt);
        case SetupFlow::Continued::handToTour: return finishSetup();
        case SetupFlow::Continued::close:
            seams_.say(LogMessage("set up permissions: done"));
            window_->close();
            return;
        case SetupFlow::Continued::nextPage: return redraw();
    }
}

void SetupWindowController::backPressed() {
    if (flow_.wentBack())
        redraw();
}

void SetupWindowController::install() {
    const auto quits = quitsNow();
    std::vector<std::string> withOwn;
    if (!seams_.testFolders())
        for (const auto app : Suite::allCases) {
            const auto status = AppStatus::read(Suite::identifier(app, Suite::Flavor::development), true, false,
                                                seams_.saidByDevelopment(app));
            if (status.hasOwnLoginItem.value_or(false))
                withOwn.emplace_back(Suite::name(app));
        }
    const bool olderSuite = std::any_of(quits.begin(), quits.end(), [](const auto& stage) {
        return std::any_of(stage.begin(), stage.end(),
                           [](const SuiteSetup::Quit& quit) { return quit.kind == SuiteSetup::Kind::development; });
    });
    flow_.beganInstalling();
    redraw();
    QPointer<SetupWindowController> weak(this);
    seams_.install(
        SuiteSetup::toCopy(choices_, chosen_), quits,
        [weak](const std::string& line) {
            if (weak && weak->progress_)
                weak->progress_->setText(q(line));
        },
        [weak, withOwn, olderSuite](SuiteInstall::Outcome outcome) {
            if (!weak)
                return;
            // Only the full setup's own walk hears the end of its install.
            SetupFlow& full = weak->setAside_ ? *weak->setAside_ : weak->flow_;
            full.installEnded();
            weak->installFinished(outcome.problems, SuiteSetup::loginItemsNote(withOwn, olderSuite));
        });
}

void SetupWindowController::installFinished(const std::vector<std::string>& problems,
                                            std::optional<std::string> loginNote) {
    SetupFlow& full = setAside_ ? *setAside_ : flow_;
    loginNote_ = loginNote;
    full.finished(loginNote.has_value());
    if (apps_.onChange)
        apps_.onChange();
    if (!problems.empty() && window_) {
        std::string joined;
        for (const auto& problem : problems)
            joined += (joined.empty() ? "" : "\n\n") + problem;
        auto* sheet = new QMessageBox(QMessageBox::Warning, q(std::string(Suite::hubName)), q(std::string(notEverything)),
                                      QMessageBox::Ok, window_.get());
        sheet->setInformativeText(q(joined));
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<SetupWindowController> weak(this);
        QObject::connect(sheet, &QMessageBox::finished, this, [weak] {
            if (weak)
                weak->goOnAfterInstall();
        });
        sheet->open();
        return;
    }
    goOnAfterInstall();
}

void SetupWindowController::goOnAfterInstall() {
    if (setAside_) {
        // The permissions page shows: the full setup's walk moves on, out of sight, to its next page.
        setAside_->wentOnAfterInstall();
        return;
    }
    if (flow_.wentOnAfterInstall())
        redraw();
    else
        finishSetup();
}

void SetupWindowController::takeUpSetAside() {
    if (!setAside_ || !window_)
        return;
    flow_ = *setAside_;
    setAside_.reset();
    // An install that ended while the permissions page showed, with no page after it: nothing is left
    // to show, and the setup ends as it would have.
    if (flow_.installed && !flow_.installing && flow_.index == 0)
        return finishSetup();
    window_->setWindowTitle(q("Set Up " + std::string(Suite::hubName)));
    redraw();
    SettingsParts::show(window_.get());
}

void SetupWindowController::finishSetup() {
    if (!seams_.testFolders() && !seams_.loginItemIsOn())
        if (const auto problem = seams_.turnLoginItemOn())
            seams_.say(LogMessage("setup: login item not changed: ", *problem));
    seams_.say(LogMessage("setup: done; ", std::string(Suite::hubName), "'s tour next"));
    window_->close();
    apps_.tours().playHubTour();
}

void SetupWindowController::windowWillClose() {
    apps_.endSetupWatch();
    if (flow_.permissionsOnly && setAside_) {
        // Once this closing is over, so that the window shows again as a window newly shown.
        QTimer::singleShot(0, this, [this] { takeUpSetAside(); });
        return;
    }
    if (flow_.setsUpAtItsClose())
        apps_.settings().setSuiteSetUp(true);
}

}  // namespace ulv::marrowick
