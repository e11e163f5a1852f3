// Every text comes from the hub's rules; this file only lays the lines out around them.
#include "MarrowickKit/HowToUse/HowToUseWindow.h"

#include "CommonKit/Ui/HoverButton.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"
#include "MarrowickCore/Menu/HowToUse.h"
#include "MarrowickKit/Icons/AppIcon.h"
#include "MarrowickKit/Keys/KeysWindow.h"
#include "MarrowickKit/Views/HubFrame.h"
#include "MarrowickKit/Views/HubViews.h"
#include "Platform/MainLoop/MainThread.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>
#include <set>

namespace ulv::marrowick {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QLabel* note(const std::string& text) {
    auto* label = new QLabel(q(text));
    label->setWordWrap(true);
    label->setMaximumWidth(340);
    label->setFont(Look::small());
    Look::colour(label, Look::secondaryLabel());
    return label;
}

}  // namespace

HowToUseWindowController::HowToUseWindowController(Apps& apps, KeysWindowController& keysWindow)
    : apps_(apps), keysWindow_(keysWindow) {}

HowToUseWindowController::~HowToUseWindowController() = default;

void HowToUseWindowController::show() {
    MainThread::assertOn();
    if (!window_)
        window_ = std::make_unique<HubFrame>(std::string(windowIdentifier), std::string(windowTitle));
    delete window_->replaceContent(content());
    SettingsParts::show(window_.get());
}

QWidget* HowToUseWindowController::content() {
    std::set<Suite::App> installed;
    std::map<Suite::App, QIcon> icons;
    std::map<Suite::App, std::vector<SuiteKeys::Entry>> said;
    std::map<Suite::App, ManagedApp> managed;
    std::map<Suite::App, bool> hasTour;
    apps_.readingOnce([&] {
        for (const auto& app : apps_.catalogue()) {
            const auto read = Suite::reading(app.bundleID);
            if (!read)
                continue;
            const auto bundle = apps_.location(app);
            if (!bundle)
                continue;
            installed.insert(read->app);
            icons.emplace(read->app, AppIcon::image(*bundle));
            const auto status = apps_.status(app);
            if (status.keys)
                said.emplace(read->app, *status.keys);
            managed.emplace(read->app, app);
            hasTour.emplace(read->app, status.tour.has_value());
        }
        return 0;
    });
    // The first catalogue entry of each app counts, whether or not its bundle was found.
    for (const auto& app : apps_.catalogue())
        if (const auto read = Suite::reading(app.bundleID))
            managed.emplace(read->app, app);
    const auto lines = HowToUse::lines(installed, said);

    const auto tourButton = [this](const ManagedApp* app, bool shown) {
        auto* button = new HoverButton(HoverButton::Style::link);
        button->setLinkTitle(app ? "Show Me" : "Take the Tour");
        if (app) {
            button->setObjectName(q(app->bundleID));
            button->setAccessibleName(q("Show Me, " + app->name + "'s tour"));
            button->setVisible(shown);
        }
        QObject::connect(button, &QPushButton::clicked, this, [this, button] { takeTour(button); });
        return button;
    };

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    auto* heading = new QLabel(q("Learn More About " + std::string(Suite::hubName)));
    heading->setFont(Look::font(17, true));
    header->addWidget(heading, 0, Qt::AlignBaseline);
    header->addWidget(tourButton(nullptr, true), 0, Qt::AlignBaseline);
    header->addStretch(1);
    column->addLayout(header);

    if (!lines.empty()) {
        auto* panel = new Tinted(std::nullopt);
        panel->setFixedWidth(580);
        auto* box = new QWidget;
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 4, 0, 4);
        stack->setSpacing(0);
        bool first = true;
        for (const auto& line : lines) {
            if (!first)
                stack->addWidget(new Hairline);
            first = false;
            const std::string name(Suite::name(line.app));
            auto* row = new QWidget;
            row->setAccessibleName(q(name + ": " + line.text));
            row->setObjectName(q("howToUse:" + std::string(Suite::rawValue(line.app))));
            auto* beside = new QHBoxLayout(row);
            beside->setContentsMargins(18, 16, 18, 16);
            beside->setSpacing(16);
            auto* icon = new QLabel;
            const auto found = icons.find(line.app);
            icon->setPixmap((found != icons.end() ? found->second : AppIcon::generic()).pixmap(32, 32));
            icon->setFixedSize(32, 32);
            beside->addWidget(icon, 0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(5);
            auto* titleRow = new QHBoxLayout;
            titleRow->setSpacing(12);
            auto* title = new QLabel(q(name));
            QFont semibold = Look::regular();
            semibold.setWeight(QFont::DemiBold);
            title->setFont(semibold);
            titleRow->addWidget(title, 0, Qt::AlignBaseline);
            if (const auto app = managed.find(line.app); app != managed.end())
                titleRow->addWidget(tourButton(&app->second, hasTour[line.app]), 0, Qt::AlignBaseline);
            titleRow->addStretch(1);
            texts->addLayout(titleRow);
            // Rich text only for the line spacing: the line itself is plain, and the key labels an app
            // reports ("<", "&") must read as they are, not as markup.
            auto* text = new QLabel(q("<p style=\"line-height:" + std::to_string(Look::regularSize + 3) + "px\">") +
                                    q(line.text).toHtmlEscaped() + "</p>");
            text->setTextFormat(Qt::RichText);
            text->setWordWrap(true);
            text->setFixedWidth(484);
            text->setFont(Look::regular());
            texts->addWidget(text);
            beside->addLayout(texts, 1);
            stack->addWidget(row);
        }
        pin(box, panel);
        column->addWidget(panel);
    } else {
        column->addWidget(note(HowToUse::nothingToShow(!installed.empty())));
    }
    column->addSpacing(4);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(16);
    if (HowToUse::saysWhereToChangeKeys(lines))
        footer->addWidget(note("Change these keys in Keyboard Shortcuts."), 0, Qt::AlignVCenter);
    auto* keys = new QPushButton("Keyboard Shortcuts…");
    keys->setObjectName("howToUse.keys");
    QObject::connect(keys, &QPushButton::clicked, this, [this] { showKeys(); });
    footer->addWidget(keys, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    column->addLayout(footer);
    return page;
}

void HowToUseWindowController::takeTour(const QWidget* sender) {
    MainThread::assertOn();
    const std::string id = sender ? sender->objectName().toStdString() : std::string();
    for (const auto& app : apps_.catalogue())
        if (!id.empty() && app.bundleID == id)
            return apps_.takeTour(app);
    apps_.playHubTour();
}

void HowToUseWindowController::showKeys() { keysWindow_.show(); }

}  // namespace ulv::marrowick
