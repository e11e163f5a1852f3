// The notices in the box: a small panel over a box that did not get its window, saying why in a bold
// title and one sentence, for 4.5 s before it fades, unless its close button takes it away first.
// Several may stand at once, each with its own timer. Main thread only.
#pragma once

#include "CommonCore/Geometry/Geometry.h"
#include "Platform/Runtime/WeakSelf.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ulv::zentrel {

class NoticePanel;

class BoxNotice {
public:
    // How long a notice stands before it fades, and how long the fade takes.
    static constexpr double stands = 4.5;
    static constexpr double fades = 0.35;

    BoxNotice();
    ~BoxNotice();
    BoxNotice(const BoxNotice&) = delete;
    BoxNotice& operator=(const BoxNotice&) = delete;

    // Shows one notice over `box` (top-left coordinates). The caller has logged "said in the box: …"
    // and beeped when it meant to.
    void show(const std::string& title, const std::string& reason, const Rect& box);
    // Takes every notice away at once.
    void closeAll();

    // The notices on screen, in the order they were shown.
    std::vector<QWidget*> panels() const;

private:
    friend class NoticePanel;
    void closed(NoticePanel* panel, bool byButton);

    std::vector<std::unique_ptr<NoticePanel>> panels_;
    WeakSelf<BoxNotice> self_{this};
};

}  // namespace ulv::zentrel
