// A suite app in miniature for the desktop tests: it registers hot keys, stands them down as the
// keys-recording channel says, and records keys, bare or through a key recorder in a window of its
// own, as told line by line on its standard input. Each event is one line on its standard output.
#include "CommonKit/Desktop/HotKey.h"
#include "CommonKit/Desktop/KeyLabel.h"
#include "CommonKit/Desktop/KeysRecording.h"
#include "CommonKit/Desktop/ModifierFlags.h"
#include "CommonKit/Desktop/StandDownWatch.h"
#include "CommonCore/Keys/ShortcutRule.h"
#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"
#include "Platform/Notices/Notices.h"
#include "StandardInputLines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ulv;

struct Wanted {
    std::int64_t keyCode;
    int modifiers;
};

void say(const std::string& line) { std::cout << line << std::endl; }

std::vector<Wanted> wanted;
std::vector<std::unique_ptr<HotKey>> hotKeys;
std::unique_ptr<StandDownWatch> watch;

// A window that reports the keys typed into it, as a key recorder's would see them.
class KeysWindow : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        say("typed " + std::to_string(KeyLabel::keyCode(*event)) + " " + KeyLabel::of(*event));
    }
};
std::unique_ptr<KeysWindow> window;

// A settings window with one shortcut recorder, whose owner takes every shortcut the rule lets pass.
std::unique_ptr<QWidget> settings;
ShortcutRecorder* recorder = nullptr;
SuiteKeys::Keys recorded;

void showRecorder() {
    settings = std::make_unique<QWidget>();
    recorder = new ShortcutRecorder(
        "Probe.shortcut", "Probe", "com.quembly.probe", 200, [] { return recorded; },
        [](const SuiteKeys::Keys& keys) { return ShortcutRule::refusal(keys); },
        [](const SuiteKeys::Keys& keys, KeysRecorder::Reply reply) {
            recorded = keys;
            reply(std::nullopt);
        });
    recorder->setParent(settings.get());
    recorder->warningFor = [](const SuiteKeys::Entry&) { return std::nullopt; };
    recorder->onRecording = [](bool recording) { say(recording ? "recorder recording" : "recorder stopped"); };
    recorder->onOutcome = [](const KeysRecorderOutcome& outcome) {
        if (outcome.is == KeysRecorderOutcome::Case::saved) say("recorder saved " + recorded.display());
        if (outcome.is == KeysRecorderOutcome::Case::refused) say("recorder refused " + outcome.text.value_or(""));
        if (outcome.is == KeysRecorderOutcome::Case::cancelled) say("recorder cancelled");
    };
    settings->resize(240, 60);
    settings->show();
    settings->activateWindow();
    settings->windowHandle()->requestActivate();
    auto reportActive = [] {
        if (settings && QGuiApplication::focusWindow() == settings->windowHandle()) say("recorder active");
    };
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, reportActive);
}

void registerKey(const Wanted& key) {
    auto hotKey = std::make_unique<HotKey>(
        key.keyCode, ModifierFlags::fromSuiteKeys(key.modifiers), [] { say("released"); }, [] { say("pressed"); });
    say("registered " + std::to_string(hotKey->isRegistered()) + " id " + std::to_string(hotKey->id()));
    hotKeys.push_back(std::move(hotKey));
}

// What an app's shortcut registry does: drop its hot keys, and make them again.
void standDownHandler(bool down) {
    if (down) {
        hotKeys.clear();
        say("down");
    } else {
        say("up");
        for (const Wanted& key : wanted) registerKey(key);
    }
}

void command(const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "hotkey") {
        Wanted key{};
        words >> key.keyCode >> key.modifiers;
        wanted.push_back(key);
        registerKey(key);
    } else if (verb == "standdown") {
        // With a number: a watch of its own with that backstop; without: the process's shared one.
        double backstop = 0;
        if (words >> backstop) {
            watch = std::make_unique<StandDownWatch>(StandDownWatch::Seams::live(), backstop);
            watch->addHandler(standDownHandler);
        } else {
            KeysRecording::standDown(standDownHandler);
        }
        say("watching");
    } else if (verb == "window") {
        window = std::make_unique<KeysWindow>();
        window->resize(200, 100);
        window->show();
        window->activateWindow();
        window->windowHandle()->requestActivate();
        auto reportActive = [] {
            if (QGuiApplication::focusWindow() == window->windowHandle()) say("window active");
        };
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, reportActive);
    } else if (verb == "recorder") {
        showRecorder();
    } else if (verb == "click-recorder") {
        recorder->click();
    } else if (verb == "record") {
        KeysRecording::begin(KeysRecording::Outside::live());
        say("recording");
    } else if (verb == "stop") {
        KeysRecording::end();
        say("stopped");
    } else if (verb == "drop-elsewhere") {
        // The hot keys go on a worker thread; their grabs are given back on the main thread.
        std::thread([keys = std::move(hotKeys)]() mutable { keys.clear(); }).join();
        hotKeys.clear();
        wanted.clear();
        say("dropped");
    } else if (verb == "ping") {
        say("pong");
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
    hotKeys.clear();
    watch.reset();
    window.reset();
    settings.reset();
    return status;
}
