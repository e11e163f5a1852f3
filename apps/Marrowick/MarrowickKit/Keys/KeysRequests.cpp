// The numbers start from the hub's start in milliseconds, so that an answer meant for an earlier run
// of the hub never matches a change of this one.
#include "MarrowickKit/Keys/KeysRequests.h"

#include "MarrowickCore/Texts/LinkSentence.h"
#include "Platform/MainLoop/MainThread.h"

#include <cmath>
#include <vector>

namespace ulv::marrowick {

namespace Key = ControlProtocol::SetKeys;
namespace Answer = ControlProtocol::KeysAnswer;

SentKeysRequests::SentKeysRequests(HubClock& clock)
    : clock_(clock), lastRequest_(static_cast<std::int64_t>(std::trunc(clock.now().secondsSinceReference * 1000))) {}

void SentKeysRequests::request(const SuiteKeys::Keys& keys, const KeysList::Row::Key& row, const ManagedApp& app,
                               Send send, Done done) {
    MainThread::assertOn();
    if (waiting_.contains(row))
        return done("Waiting for " + app.name + " to respond.");
    const std::int64_t number = ++lastRequest_;
    waiting_.emplace(row, std::pair{number, std::move(done)});
    Plist::Dictionary values{
        {std::string(Key::request), Plist(number)},
        {std::string(Key::id), Plist(row.id)},
        {std::string(Key::modifiers), Plist(static_cast<std::int64_t>(keys.modifiers))},
    };
    if (keys.keyCode) {
        values.emplace(std::string(Key::keyCode), Plist(*keys.keyCode));
        if (keys.label)
            values.emplace(std::string(Key::label), Plist(*keys.label));
    }
    const auto weak = self_.weak();
    send(values, [weak, row, number, app](LinkResult result) {
        if (auto* self = weak.lock())
            self->replied(row, number, app, result);
    });
    clock_.after(answerTimeout, [weak, row, number, app] {
        if (auto* self = weak.lock())
            self->finish(row, number, "No response from " + app.name + ".");
    });
}

void SentKeysRequests::replied(const KeysList::Row::Key& row, std::int64_t number, const ManagedApp& app,
                               const LinkResult& result) {
    MainThread::assertOn();
    if (const auto* failure = std::get_if<LinkFailure>(&result)) {
        // The time-out tells of the silence.
        if (*failure != LinkFailure::noAnswer)
            finish(row, number, LinkSentence::of(*failure, app.name));
        return;
    }
    answered(std::get<SuiteReply>(result).values(), app);
}

void SentKeysRequests::answered(const Plist::Dictionary& values, const ManagedApp& app) {
    MainThread::assertOn();
    const auto request = values.find(std::string(Answer::request));
    if (request == values.end() || !request->second.asInteger())
        return;
    const auto number = request->second.asInteger()->asSigned();
    if (!number)
        return;
    for (const auto& [row, waits] : waiting_) {
        if (row.app != app.bundleID || waits.first != *number)
            continue;
        std::optional<std::string> text = "Couldn't read the response from " + app.name + ".";
        const auto refused = values.find(std::string(Answer::refused));
        const auto done = values.find(std::string(Answer::done));
        if (refused != values.end() && refused->second.asText())
            text = *refused->second.asText();
        else if (done != values.end() && done->second.asBoolean() && *done->second.asBoolean())
            text = std::nullopt;
        // A copy: finishing removes the entry the loop stands on.
        const auto key = row;
        return finish(key, *number, text);
    }
}

void SentKeysRequests::finish(const KeysList::Row::Key& row, std::int64_t number, std::optional<std::string> text) {
    const auto found = waiting_.find(row);
    if (found == waiting_.end() || found->second.first != number)
        return;
    auto done = std::move(found->second.second);
    waiting_.erase(found);
    done(std::move(text));
    if (auto changed = onChange)
        changed();
}

void SentKeysRequests::appWent(const std::string& bundleID, const std::string& name) {
    MainThread::assertOn();
    std::vector<std::pair<KeysList::Row::Key, std::int64_t>> ending;
    for (const auto& [row, waits] : waiting_)
        if (row.app == bundleID)
            ending.emplace_back(row, waits.first);
    for (const auto& [row, number] : ending)
        finish(row, number, name + " quit before responding.");
}

}  // namespace ulv::marrowick
