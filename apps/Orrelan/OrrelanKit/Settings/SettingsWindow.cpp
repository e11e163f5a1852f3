// Building Quistel's settings window, bringing it up to date, and the chooser of icons-only apps.
#include "OrrelanKit/Settings/SettingsWindow.h"

#include "OrrelanKit/Desk/AppIcons.h"

#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Ui/Menus/StatusItem.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/TestHook.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"
#include "Platform/Apps/AppIdentity.h"
#include "Platform/Apps/DesktopEntry.h"
#include "Platform/MainLoop/MainThread.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPixmap>

#include <algorithm>
#include <filesystem>

namespace ulv::orrelan {

namespace {

constexpr int pageWidth = 408;
constexpr int noteWidth = 360;
constexpr int rowIconSide = 18;

QString q(const std::string& text) { return QString::fromStdString(text); }

std::string appName() { return std::string(Suite::name(Suite::App::orrelan)); }

// A note's width is fixed to its words when styled, so each new text is styled again.
void setNote(QLabel* note, const QString& text, const QColor& colour) {
    note->setText(text);
    SettingsParts::style(note, colour, noteWidth);
}

}  // namespace

SettingsWindowController::Seams SettingsWindowController::Seams::live() {
    // Window pictures need no grant on this desktop (Capture takes them whenever a window shows).
    return {[] { return true; }, TestHook::isTestBuild()};
}

SettingsWindowController::SettingsWindowController(Settings& settings, Seams seams)
    : settings_(settings), seams_(std::move(seams)) {}

SettingsWindowController::~SettingsWindowController() {
    if (window_) window_->removeEventFilter(this);
}

void SettingsWindowController::setShortcutProblem(std::optional<std::string> problem) {
    if (problem == shortcutProblem_) return;
    shortcutProblem_ = std::move(problem);
    refresh();
}

std::string SettingsWindowController::keysNote() {
    // Inside the wheel, Command is Super: Ctrl with a letter types into the filter.
    const auto key = [](const char* k) { return SuiteKeys::shown(SuiteKeys::command, std::string_view(k)); };
    return "Type to filter. Esc clears the filter or closes the wheel if the filter is empty.\n"
           "Return Switch To \u00B7 " + key("R") + " Restore \u00B7 " + key("M") + " Minimize \u00B7 " + key("W") + " Close\n" +
           key("1") + " All \u00B7 " + key("2") + " Desktop \u00B7 " + key("3") + " Dock \u00B7 " + key("4") + " Boards";
}

void SettingsWindowController::build() {
    Settings& s = settings_;
    recorder_ = new ShortcutRecorder(
        std::string(Settings::showID), "Show " + appName(), AppInfo::bundleID().value_or(""), 170,
        [&s] { return s.shortcut().keys(); }, [](const SuiteKeys::Keys& keys) { return ShortcutRule::refusal(keys); },
        [&s](const SuiteKeys::Keys& keys, KeysRecorder::Reply reply) { reply(s.setShortcut(keys)); });
    recorder_->willBegin = [this] {
        passingNote_.reset();
        passingNoteShown_ = false;
    };
    recorder_->onRecording = [this](bool) { refresh(); };
    recorder_->onOutcome = [this](const KeysRecorderOutcome& outcome) {
        passingNote_ = outcome.is == KeysRecorderOutcome::Case::cancelled ? std::nullopt : outcome.text;
        passingNoteShown_ = false;
        refresh();
    };

    shortcutNote_ = new QLabel;
    shortcutNote_->setWordWrap(true);
    SettingsParts::style(shortcutNote_, Look::orange(), noteWidth);
    shortcutNote_->hide();
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(10);
    rowLayout->addWidget(new QLabel(QStringLiteral("Press to show:")), 0, Qt::AlignBaseline);
    rowLayout->addWidget(recorder_, 0, Qt::AlignBaseline);
    rowLayout->addStretch();
    QWidget* shortcutGroup = SettingsParts::group({row, shortcutNote_}, 10);

    picturesNote_ = SettingsParts::note("");
    allowPictures_ = new QPushButton(QStringLiteral("Allow Window Previews\u2026"));
    allowPictures_->setAttribute(Qt::WA_MacSmallSize);
    connect(allowPictures_, &QPushButton::clicked, this, [this] { askForPictures(); });
    QWidget* picturesGroup = SettingsParts::group({picturesNote_, allowPictures_}, 6);

    releaseBox_ = new QCheckBox(QStringLiteral("Switch when the shortcut's modifier keys are released"));
    connect(releaseBox_, &QCheckBox::toggled, this, [this] { toggleRelease(); });
    releaseNote_ = SettingsParts::note("");
    bringBox_ = new QCheckBox(QStringLiteral("Bring the selected window to the screen with the wheel"));
    connect(bringBox_, &QCheckBox::toggled, this, [this] { toggleBring(); });

    iconsOnlyRows_ = new QWidget;
    iconsOnlyLayout_ = new QVBoxLayout(iconsOnlyRows_);
    iconsOnlyLayout_->setContentsMargins(0, 0, 0, 0);
    iconsOnlyLayout_->setSpacing(4);
    iconsOnlyLayout_->setAlignment(Qt::AlignLeft);
    addIconsOnly_ = new QPushButton(QStringLiteral("Add App\u2026"));
    connect(addIconsOnly_, &QPushButton::clicked, this, [this] { chooseIconsOnly(); });
    QWidget* iconsGroup =
        SettingsParts::group({new QLabel(QStringLiteral("Show these apps as icons only:")), iconsOnlyRows_, addIconsOnly_}, 6);

    AppBasics& basics = SettingsParts::basics(basics_, this, window_);
    QWidget* header = SettingsParts::header(MenuBar::icon("MenuBarIcon", 44, std::string(fallbackSymbol)), AppInfo::name(),
                                            std::string("Find a window on a 3D wheel. Turn to browse or type to filter, then switch."));
    QWidget* page = SettingsParts::page({header, basics.accessView(), shortcutGroup, picturesGroup,
                                         SettingsParts::group({releaseBox_, releaseNote_}, 4), bringBox_, iconsGroup,
                                         SettingsParts::note(keysNote()), basics.switches({}, false, pageWidth)},
                                        18, nullptr, pageWidth);
    window_ = SettingsParts::window(page);
    window_->installEventFilter(this);
}

void SettingsWindowController::show() {
    MainThread::assertOn();
    if (!window_) build();
    refresh();
    SettingsParts::show(window_.get());
}

void SettingsWindowController::refresh() {
    if (!window_) return;
    basics_->refresh();
    recorder_->refresh();

    if (seams_.mayPicture() || seams_.testBuild) {
        setNote(picturesNote_, QStringLiteral("Window previews are never saved."), Look::secondaryLabel());
        allowPictures_->hide();
    } else {
        const std::string name = appName();
        setNote(picturesNote_, q(name + " shows icons until you allow Screen Recording. After granting access, quit and reopen " + name + "."),
                Look::secondaryLabel());
        allowPictures_->show();
    }

    const Shortcut& shortcut = settings_.shortcut();
    for (auto [box, on] : {std::pair{bringBox_.data(), settings_.bringToScreen()}, std::pair{releaseBox_.data(), settings_.focusOnRelease()}}) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    releaseBox_->setEnabled(shortcut.hasModifiers());
    setNote(releaseNote_,
            settings_.focusOnRelease() && shortcut.hasModifiers()
                ? q("Hold " + SuiteKeys::Keys(shortcut.modifiers).display() + " and press " + shortcut.label +
                    " to turn the wheel. Release to switch.")
                : QStringLiteral("The wheel stays open until you press Return or Esc."),
            Look::secondaryLabel());

    rebuildIconsOnlyRows();

    // A recorder's note stays until the refresh after the one that showed it.
    if (passingNoteShown_) {
        passingNote_.reset();
        passingNoteShown_ = false;
    }
    passingNoteShown_ = passingNote_.has_value();
    const std::string note = passingNote_ ? *passingNote_ : shortcutProblem_.value_or("");
    setNote(shortcutNote_, q(note), Look::orange());
    shortcutNote_->setVisible(!note.empty());

    SettingsParts::fit(window_.get());
}

SettingsWindowController::Listed SettingsWindowController::listed(const std::string& identifier) {
    const auto icon = [](const std::optional<std::string>& named) {
        return QIcon(QPixmap::fromImage(AppIcons::chosen(std::nullopt, named)));
    };
    const auto identity = AppIdentity::fromText(identifier);
    if (identity && identity->kind == AppIdentity::Kind::desktopEntry) {
        if (auto entry = DesktopEntries::byID(identity->value)) return {entry->name, icon(entry->icon)};
    } else if (identity && identity->kind == AppIdentity::Kind::bundle) {
        const std::string name = Suite::name(identity->value);
        if (!name.empty()) return {name, icon(std::nullopt)};
    }
    return {identifier, icon(std::nullopt)};
}

void SettingsWindowController::rebuildIconsOnlyRows() {
    while (QLayoutItem* item = iconsOnlyLayout_->takeAt(0)) {
        // A row's own Remove button may be what called: the row goes once that call has returned.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    for (const std::string& id : settings_.iconsOnly()) {
        const Listed shown = listed(id);
        auto* rowWidget = new QWidget;
        auto* layout = new QHBoxLayout(rowWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* image = new QLabel;
        image->setPixmap(shown.icon.pixmap(rowIconSide, rowIconSide));
        image->setFixedSize(rowIconSide, rowIconSide);
        auto* remove = new QPushButton(QStringLiteral("Remove"));
        remove->setObjectName(q(id));
        remove->setAttribute(Qt::WA_MacSmallSize);
        connect(remove, &QPushButton::clicked, this, [this, remove] { removeIconsOnly(remove); });
        layout->addWidget(image);
        layout->addWidget(new QLabel(q(shown.name)));
        layout->addWidget(remove);
        layout->addStretch();
        iconsOnlyLayout_->addWidget(rowWidget);
    }
    iconsOnlyRows_->setVisible(!settings_.iconsOnly().empty());
}

void SettingsWindowController::toggleBring() { settings_.setBringToScreen(bringBox_->isChecked()); }

void SettingsWindowController::toggleRelease() { settings_.setFocusOnRelease(releaseBox_->isChecked()); }

void SettingsWindowController::askForPictures() {
    if (onAllowPictures) onAllowPictures();
}

void SettingsWindowController::removeIconsOnly(QPushButton* sender) {
    const std::string id = sender ? sender->objectName().toStdString() : std::string();
    if (id.empty()) return;
    settings_.removeFromIconsOnly(id);
    refresh();
}

void SettingsWindowController::chooseIconsOnly() {
    MainThread::assertOn();
    // Where the installed applications' entries are: the first folder of them that exists.
    QString start = QStringLiteral("/usr/share/applications");
    for (const std::string& folder : DesktopEntries::folders()) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            start = q(folder);
            break;
        }
    }
    auto* dialog = new QFileDialog(window_.get(), QStringLiteral("Choose apps that should always show icons instead of window previews."),
                                   start, QStringLiteral("Applications (*.desktop)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
    chooser_ = dialog;
    QPointer<SettingsWindowController> self(this);
    connect(dialog, &QFileDialog::filesSelected, this, [self](const QStringList& files) {
        if (!self) return;
        std::vector<std::string> paths;
        for (const QString& f : files) paths.push_back(f.toStdString());
        self->addIconsOnly(paths);
    });
    if (window_)
        dialog->open();
    else
        dialog->exec();
}

std::optional<std::string> SettingsWindowController::entryID(const std::string& file) {
    // The desktop's rule: the path below an applications folder, with "-" for each "/".
    const std::filesystem::path path = std::filesystem::path(file).lexically_normal();
    for (const std::string& folder : DesktopEntries::folders()) {
        const std::filesystem::path relative = path.lexically_relative(std::filesystem::path(folder).lexically_normal());
        if (relative.empty() || *relative.begin() == "..") continue;
        std::string id = relative.generic_string();
        std::replace(id.begin(), id.end(), '/', '-');
        if (!std::holds_alternative<DesktopEntry>(DesktopEntries::at(file))) return std::nullopt;
        return id;
    }
    return std::nullopt;
}

void SettingsWindowController::addIconsOnly(const std::vector<std::string>& entryFiles) {
    // A file that is no application's entry, or lies outside the applications folders, is passed over.
    for (const std::string& file : entryFiles)
        if (auto id = entryID(file)) settings_.addToIconsOnly(AppIdentity::desktopEntry(*id).text());
    refresh();
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::WindowActivate) refresh();
    return false;
}

}  // namespace ulv::orrelan
