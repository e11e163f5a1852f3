// Observing distributed notifications of one name, delivered on the main thread.
#pragma once

#include "Platform/PropertyList/Plist.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ulv::Notices {

class NoticeReceiver;

class Observer {
public:
    // The notice's name, its object (none when posted without one) and its user info dictionary
    // (none when posted without one, or when the bytes sent were not a dictionary).
    using Handler = std::function<void(const std::string& name, const std::optional<std::string>& object,
                                       const std::optional<Plist>& userInfo)>;
    // The same, with the poster's connection to the bus (its unique name), which the bus sets and no
    // poster can choose: `BusName::processOf` tells the process behind it.
    using SenderHandler = std::function<void(const std::string& name, const std::optional<std::string>& object,
                                             const std::optional<Plist>& userInfo, const std::string& sender)>;

    Observer();
    ~Observer();
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    // Main thread only. Starts observing `name`, posted with `object` (any object when none or empty),
    // in place of what this observer observed before. The bus is asked to send only notices of this
    // name (and object), so the program does not wake for others. False when there is no session bus
    // or the bus refused the match; the observer then observes nothing.
    bool observe(const std::string& name, const std::optional<std::string>& object, Handler handler);
    // The same, telling the handler who posted each notice.
    bool observeWithSender(const std::string& name, const std::optional<std::string>& object, SenderHandler handler);

    bool isObserving() const;
    // After this the handler never runs. Main thread only.
    void stop();

private:
    std::unique_ptr<NoticeReceiver> receiver_;
};

}  // namespace ulv::Notices
