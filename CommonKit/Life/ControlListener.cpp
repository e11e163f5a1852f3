// The control listener: creation, the two routes, and carrying out each command word.
#include "CommonKit/Life/ControlListener.h"

#include "CommonCore/Desktop/MenuSnapshot.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonCore/Protocol/SuiteCommand.h"
#include "CommonCore/Keys/SuiteKeysSet.h"
#include "CommonCore/State/SuiteState.h"
#include "CommonCore/State/SuiteStateFile.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Desktop/MenuSnapshotMaker.h"
#include "CommonKit/Link/SuiteLink.h"
#include "Platform/MainLoop/MainQueue.h"
#include "Platform/MainLoop/MainThread.h"

#include <cmath>
#include <exception>

namespace ulv {

using Command = ControlProtocol::Command;

namespace {

std::string word(Command command) { return std::string(ControlProtocol::rawValue(command)); }

std::string pathText(const std::vector<std::int64_t>& path) {
    std::string text = "[";
    for (std::size_t i = 0; i < path.size(); ++i) text += (i ? ", " : "") + std::to_string(path[i]);
    return text + "]";
}

}  // namespace

ControlListener::ControlListener(Actions actions, std::shared_ptr<CommandReceiver> receiver)
    : ControlListener(std::move(actions), std::move(receiver), Seams::live()) {}

ControlListener::ControlListener(Actions actions, std::shared_ptr<CommandReceiver> receiver, Seams seams)
    : actions_(std::move(actions)), seams_(std::move(seams)) {
    MainThread::assertOn();
    if (actions_.tour) Tour::mine = actions_.tour;
    if (seams_.bundleID) {
        const std::string id = *seams_.bundleID;
        SuiteStateFile suite(*seams_.suite);
        auto previous = suite.said(id);
        if (auto it = previous.find(ControlProtocol::Key::gathered); it != previous.end())
            if (const auto* gathered = it->second.asDictionary()) gathered_ = *gathered;

        auto requests = suite.takeRequests(id);
        if (requests.contains(SuiteState::Request::tourReset) && actions_.tour) actions_.tour->reset();

        auto weak = self_.weak();
        hearing_ = seams_.hear(ControlProtocol::channel(id), [weak](const std::optional<std::string>& object) {
            if (auto* self = weak.lock()) self->heard(object);
        });

        auto link = receiver ? receiver : SuiteLink::receiver(id);
        try {
            link->start([weak](const SuiteCommand& command) {
                auto* self = weak.lock();
                if (!self) return SuiteReply(Plist::Dictionary{});
                return self->linked(command);
            });
            receiver_ = link;
        } catch (const std::exception& failure) {
            log(LogMessage("commands from ", std::string(Suite::hubName), " cannot be taken: ",
                           privately(std::string(failure.what()))));
        }

        // Holds what it needs, so the notice still goes out when the listener is gone.
        auto post = seams_.post;
        auto notTheUsers = seams_.quitIsNotTheUsers;
        seams_.whenQuitting([weak, post, notTheUsers, id] {
            if (auto* self = weak.lock())
                if (self->receiver_) self->receiver_->stop();
            post(ControlProtocol::quittingChannel(id),
                 ControlProtocol::Quitting::userInfo(notTheUsers && notTheUsers()));
        });
    }
    publish();
}

ControlListener::~ControlListener() { self_.drop(); }

void ControlListener::heard(const std::optional<std::string>& object) {
    if (!object) return;
    auto command = ControlProtocol::fromRaw(*object);
    if (!command) return;
    if (!ControlProtocol::isActedOn(*command, ControlProtocol::Route::notification)) {
        log(LogMessage(word(*command), ": posted as a notification; nothing done (it comes over the link only)"));
        return;
    }
    handle(*command, {});
}

SuiteReply ControlListener::linked(const SuiteCommand& command) {
    auto known = command.command();
    if (!known || !ControlProtocol::isActedOn(*known, ControlProtocol::Route::link)) return SuiteReply(Plist::Dictionary{});
    return handle(*known, command.values());
}

bool ControlListener::paced(Command command) {
    if (pace_.mayAct(command, seams_.uptime())) return true;
    auto every = ControlProtocol::atMostOnceEvery(command).value_or(0);
    log(LogMessage(word(command), ": said again within ", static_cast<long>(std::lround(every)), " s; nothing done"));
    return false;
}

SuiteReply ControlListener::handle(Command command, const Plist::Dictionary& values) {
    MainThread::assertOn();
    const SuiteReply empty{Plist::Dictionary{}};
    switch (command) {
    case Command::enable:
    case Command::disable:
        if (actions_.setEnabled) actions_.setEnabled(command == Command::enable);
        break;
    case Command::settings:
        if (!(seams_.settingsWindowIsKey && seams_.settingsWindowIsKey()) && actions_.showSettings)
            actions_.showSettings();
        break;
    case Command::hideIcon:
    case Command::showIcon: {
        const bool hide = command == Command::hideIcon;
        seams_.store->set(Plist(hide), ControlProtocol::Key::iconHidden);
        if (actions_.setIconHidden) actions_.setIconHidden(hide);
        break;
    }
    case Command::report:
        break;
    case Command::setKeys: {
        auto reply = setKeys(values);
        publish();
        return reply;
    }
    case Command::quitRestoring:
        if (seams_.quitRestoring) seams_.quitRestoring();
        return empty;
    case Command::askAccess:
        if (paced(command) && actions_.askAccess) actions_.askAccess();
        break;
    case Command::askScreenRecording:
        if (paced(command) && actions_.askScreenRecording) actions_.askScreenRecording();
        break;
    case Command::menuChoose:
        if (menuChoose(values)) publish();
        return empty;
    case Command::menu: {
        QMenu* menu = actions_.menu ? actions_.menu() : nullptr;
        if (!menu) return empty;
        return SuiteReply(Plist::Dictionary{
            {std::string(ControlProtocol::Menu::items), MenuSnapshotMaker::snapshot(menu).plist()}});
    }
    case Command::tour:
        if (paced(command) && actions_.tour) actions_.tour->play();
        break;
    case Command::tourReset:
        if (actions_.tour) actions_.tour->reset();
        break;
    case Command::gather:
        if (paced(command) && actions_.gather) actions_.gather();
        break;
    }
    publish();
    return empty;
}

SuiteReply ControlListener::setKeys(const Plist::Dictionary& values) {
    auto keys = actions_.keys ? actions_.keys() : std::vector<SuiteKeys::Entry>{};
    std::optional<std::string> refusal;
    const auto id = values.find(ControlProtocol::SetKeys::id);
    if (keys.empty() && actions_.setKeys && id != values.end() && id->second.isText()) {
        // An app that lists no shortcuts answers for any shortcut asked of it, in its own words.
        refusal = actions_.setKeys(SuiteKeys::Entry(seams_.bundleID.value_or(""), *id->second.asText(),
                                                    SuiteKeys::Kind::shortcut, 0, std::nullopt, std::nullopt, "",
                                                    false, false));
    } else {
        refusal = SuiteKeys::set(values, keys, [this](const SuiteKeys::Entry& entry) -> std::optional<std::string> {
            if (!actions_.setKeys) return std::string("this app takes no shortcuts");
            return actions_.setKeys(entry);
        });
    }
    Plist::Dictionary answer;
    if (auto it = values.find(ControlProtocol::SetKeys::request); it != values.end() && it->second.isInteger())
        answer[std::string(ControlProtocol::KeysAnswer::request)] = it->second;
    if (refusal)
        answer[std::string(ControlProtocol::KeysAnswer::refused)] = Plist(*refusal);
    else
        answer[std::string(ControlProtocol::KeysAnswer::done)] = Plist(true);
    return SuiteReply(answer);
}

bool ControlListener::menuChoose(const Plist::Dictionary& values) {
    auto pathIt = values.find(ControlProtocol::MenuChoose::path);
    auto titleIt = values.find(ControlProtocol::MenuChoose::title);
    if (pathIt == values.end() || titleIt == values.end() || !titleIt->second.isText()) return false;
    const auto* array = pathIt->second.asArray();
    if (!array) return false;
    std::vector<std::int64_t> path;
    for (const auto& element : *array) {
        const auto* integer = element.asInteger();
        auto value = integer ? integer->asSigned() : std::nullopt;
        if (!value) return false;
        path.push_back(*value);
    }
    const std::string& title = *titleIt->second.asText();
    QMenu* menu = actions_.menu ? actions_.menu() : nullptr;
    if (!menu) return false;
    if (!MenuSnapshotMaker::choose(menu, path, title))
        log(LogMessage("menu-choose: no item \"", privately(title), "\" at ", pathText(path), "; nothing chosen"));
    return true;
}

Plist::Dictionary ControlListener::record() const {
    using namespace ControlProtocol;
    Plist::Dictionary status;
    status[std::string(Key::enabled)] = Plist(actions_.isEnabled ? actions_.isEnabled() : false);
    status[std::string(Key::iconHidden)] = Plist(seams_.store->boolean(Key::iconHidden, false));
    status[std::string(Key::protocolVersion)] = Plist(ControlProtocol::version);
    status[std::string(Key::appVersion)] = Plist(seams_.appVersion);
    status[std::string(Key::permissions)] = Plist(actions_.permissions ? actions_.permissions() : std::string("ok"));
    status[std::string(Key::loginItem)] = Plist(actions_.loginItemOn ? actions_.loginItemOn() : false);
    if (auto may = actions_.screenRecording ? actions_.screenRecording() : std::nullopt) {
        bool asked = actions_.screenRecordingAsked && actions_.screenRecordingAsked();
        status[std::string(Key::screenRecording)] = Plist(ScreenRecording::said(*may, asked));
    }
    auto keys = actions_.keys ? actions_.keys() : std::vector<SuiteKeys::Entry>{};
    if (!keys.empty()) {
        Plist::Array entries;
        for (const auto& entry : keys) entries.emplace_back(entry.plist());
        status[std::string(Key::keys)] = Plist(std::move(entries));
    }
    if (actions_.tour) {
        std::string_view said = actions_.tour->isShowing() ? ControlProtocol::Tour::showing
                                : actions_.tour->isDone()  ? ControlProtocol::Tour::done
                                                           : ControlProtocol::Tour::toDo;
        status[std::string(Key::tour)] = Plist(said);
    }
    if (gathered_) status[std::string(Key::gathered)] = Plist(*gathered_);
    return status;
}

void ControlListener::publish() {
    auto status = record();
    lastPublished_ = status;
    if (!seams_.bundleID) return;
    SuiteStateFile(*seams_.suite).say(status, *seams_.bundleID);
    seams_.post(ControlProtocol::statusChannel(*seams_.bundleID), std::nullopt);
}

void ControlListener::publishSoon() {
    if (publishPending_) return;
    publishPending_ = true;
    MainQueue::post([weak = self_.weak()] {
        MainThread::assertOn();
        auto* self = weak.lock();
        if (!self) return;
        ControlListener& listener = *self;
        listener.publishPending_ = false;
        if (listener.lastPublished_ && *listener.lastPublished_ == listener.record()) return;
        listener.publish();
    });
}

void ControlListener::say(const std::string& gathered) {
    gathered_ = Plist::Dictionary{{std::string(ControlProtocol::Gathered::summary), Plist(gathered)},
                                  {std::string(ControlProtocol::Gathered::at), Plist(seams_.now().secondsSinceReference)}};
    publish();
}

}  // namespace ulv
