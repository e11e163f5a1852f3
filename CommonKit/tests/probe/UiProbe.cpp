// Another suite app for the desktop tests of the UI kit, run from a bundle of its own and told what
// to do line by line: show settings windows where a test needs them to stand, or hold a bus name as a
// stand-in for the hub.
#include "CommonCore/State/UserDefaultsStore.h"
#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/Settings/SettingsParts.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "Platform/Notices/BusName.h"
#include "Platform/Notices/Notices.h"
#include "StandardInputLines.h"
#include "TestSupportKit/EventLoop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ulv;

std::vector<std::unique_ptr<SettingsParts::SettingsWindow>> windows;
std::unique_ptr<AppBasics> basics;
std::shared_ptr<TourPlayer> tour;
QLabel* headingShown = nullptr;

void say(const std::string& line) { std::cout << line << std::endl; }

// A page of a fixed size, the same one the tests show in their own windows.
QWidget* fixedPage(int height) {
    auto* body = new QWidget;
    body->setFixedSize(SettingsParts::textWidth, height);
    return SettingsParts::page({body}, 8);
}

// `count` windows: the first placed as every settings window is at its first showing, each next one
// 26 pixels right of and below the one before, so that they stand in a cascade.
void showSettings(int count, int height) {
    for (int i = 0; i < count; ++i) {
        auto window = SettingsParts::window(fixedPage(height));
        window->setWindowTitle(QString("Probe Settings %1").arg(i));
        if (i == 0) {
            SettingsParts::show(window.get());
            QWidget* shown = window.get();
            test::runUntil([shown] { return shown->isVisible() && shown->frameGeometry() != shown->geometry(); }, 5);
        } else {
            const QPoint first = windows.front()->frameGeometry().topLeft();
            window->move(first + QPoint(26 * i, 26 * i));
            window->show();
            QWidget* shown = window.get();
            test::runUntil([shown] { return shown->isVisible() && shown->frameGeometry() != shown->geometry(); }, 5);
        }
        windows.push_back(std::move(window));
    }
    std::ostringstream out;
    out << "placed";
    for (const auto& w : windows) out << ' ' << w->frameGeometry().x() << ',' << w->frameGeometry().y();
    say(out.str());
}

// A settings window as an app would build it: header, its own controls and notes, the common section.
void showcase() {
    tour = std::make_shared<TourPlayer>(
        [] {
            return std::vector<TourStep>{TourStep::point("heading", "Your settings", "Everything Dulmere does is set here."),
                                         TourStep::done("All set", "That is the tour.")};
        },
        QColor(0, 122, 255), std::nullopt, "tour", UserDefaultsStore::standard());
    tour->anchor = [](const std::string& target) -> std::optional<Rect> {
        if (target != "heading" || !headingShown) return std::nullopt;
        const QRect r(headingShown->mapToGlobal(QPoint(0, 0)), headingShown->size());
        return Rect(r.x(), r.y(), r.width(), r.height());
    };
    Tour::mine = tour;
    basics = std::make_unique<AppBasics>();
    QWidget* header = SettingsParts::header(std::nullopt, "Dulmere",
                                            std::string("Rolls a window up to its title bar, and down again."));
    headingShown = SettingsParts::heading("Rolling up");
    auto* doubleClick = new QCheckBox("Roll up with a double-click on the title bar");
    doubleClick->setChecked(true);
    auto* place = new QComboBox;
    place->addItems({"On the title bar", "Anywhere in the window"});
    QWidget* rows = SettingsParts::rows({{std::string("Click:"), place}, {std::nullopt, doubleClick}});
    QLabel* note = SettingsParts::note("Hold Shift and Ctrl while you click, so that an ordinary click still "
                                       "reaches the window.");
    QWidget* section = basics->switches({}, false, SettingsParts::pageWidth);
    QWidget* page = SettingsParts::page({header, headingShown, rows, note, section}, 14, headingShown);
    auto window = SettingsParts::window(page);
    SettingsParts::show(window.get());
    QWidget* shown = window.get();
    test::runUntil([shown] { return shown->isVisible() && shown->frameGeometry() != shown->geometry(); }, 5);
    windows.push_back(std::move(window));
    const QRect frame = shown->frameGeometry();
    say("shown " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) + "," + std::to_string(frame.width()) +
        "," + std::to_string(frame.height()));
}

void command(const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "settings") {
        int count = 1, height = 200;
        in >> count >> height;
        showSettings(count, height);
    } else if (verb == "showcase") {
        showcase();
    } else if (verb == "tour") {
        tour->play();
        test::runFor(1);
        say(tour->isShowing() ? "touring" : "not touring");
    } else if (verb == "target") {
        // Where the tour's first step points (its spotlight's hole is cut around it), and the card's frame.
        const auto r = tour && tour->anchor ? tour->anchor("heading") : std::nullopt;
        if (!r) return say("no target");
        QRect card;
        if (tour->layer() && tour->layer()->cardPanel()) card = tour->layer()->cardPanel()->frameGeometry();
        say("target " + std::to_string(static_cast<int>(r->minX())) + "," + std::to_string(static_cast<int>(r->minY())) +
            "," + std::to_string(static_cast<int>(r->width())) + "," + std::to_string(static_cast<int>(r->height())) +
            " card " + std::to_string(card.x()) + "," + std::to_string(card.y()) + "," + std::to_string(card.width()) +
            "," + std::to_string(card.height()));
    } else if (verb == "claim") {
        std::string name;
        in >> name;
        say("claimed " + std::to_string(BusName::claim(name)));
    } else if (verb == "quit") {
        QCoreApplication::quit();
    } else {
        say("unknown " + verb);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Notices::start();
    int status = test::serveCommands(command);
    tour.reset();
    Tour::mine.reset();
    basics.reset();
    windows.clear();
    return status;
}
