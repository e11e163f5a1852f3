// The shortcut changes on their way to the apps: each numbered, sent as "set-keys", at most one
// waiting per shortcut row, matched to the app's answer by its number, given up after 3 s, and
// ended when the app quits. Every change ends in exactly one call of its completion: none when the
// app applied the keys, else the sentence to show. Main thread only.
#pragma once

#include "MarrowickKit/Neighbours/Neighbours.h"
#include "Platform/Runtime/WeakSelf.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace ulv::marrowick {

class SentKeysRequests final : public KeysRequests {
public:
    static constexpr double answerTimeout = 3.0;

    explicit SentKeysRequests(HubClock& clock);
    static std::unique_ptr<KeysRequests> make(HubClock& clock) { return std::make_unique<SentKeysRequests>(clock); }

    void request(const SuiteKeys::Keys& keys, const KeysList::Row::Key& row, const ManagedApp& app, Send send,
                 Done done) override;
    bool isWaiting(const KeysList::Row::Key& row) const override { return waiting_.contains(row); }
    void appWent(const std::string& bundleID, const std::string& name) override;

    // The app's answer to a change of its own.
    void answered(const Plist::Dictionary& values, const ManagedApp& app);
    std::int64_t lastRequest() const { return lastRequest_; }

private:
    void replied(const KeysList::Row::Key& row, std::int64_t number, const ManagedApp& app, const LinkResult& result);
    void finish(const KeysList::Row::Key& row, std::int64_t number, std::optional<std::string> text);

    HubClock& clock_;
    std::map<KeysList::Row::Key, std::pair<std::int64_t, Done>> waiting_;
    std::int64_t lastRequest_;
    WeakSelf<SentKeysRequests> self_{this};
};

}  // namespace ulv::marrowick
