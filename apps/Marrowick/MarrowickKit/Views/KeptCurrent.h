// Keeping the hub's shown windows current: one look every 2 s on the hub's clock while any window is
// registered; a look that finds some registered window seen asks the running apps for fresh reports
// and redraws each seen window, all inside one read of the statuses.
#pragma once

#include "MarrowickKit/Neighbours/Neighbours.h"
#include "Platform/Runtime/WeakSelf.h"

#include <memory>

namespace ulv::marrowick {

class KeptCurrentLooks final : public KeptCurrent {
public:
    static constexpr double lookEvery = 2.0;

    KeptCurrentLooks(Source source, HubClock& clock);
    static std::unique_ptr<KeptCurrent> make(Source source, HubClock& clock) {
        return std::make_unique<KeptCurrentLooks>(std::move(source), clock);
    }

    void scheduleLook() override;
    bool lookIsSet() const { return lookIsSet_; }

private:
    void look();

    Source source_;
    HubClock& clock_;
    bool lookIsSet_ = false;
    WeakSelf<KeptCurrentLooks> self_{this};
};

}  // namespace ulv::marrowick
