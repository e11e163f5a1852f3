// What assistive technology reaches of the wheel, which is drawn in layers it cannot see: one element
// for each kind and mode segment, the note on missing access, the filter field, every card and every
// action button, each pressed through the same operations as keys and clicks; and the front card
// announced after each turn while a screen reader runs.
#include "OrrelanKit/Wheel/Wheel.h"

#include "OrrelanCore/Spoken/Spoken.h"

#include <QAccessible>
#include <QPointer>

namespace ulv::orrelan {

namespace {

Rect frameOf(const LayerRef& layer) { return layer->frame(); }

}  // namespace

std::vector<SpokenPart*> Wheel::spokenParts() {
    auto listed = [this] {
        std::vector<SpokenPart*> out;
        for (const auto& part : *spoken_) out.push_back(part.get());
        return out;
    };
    if (spoken_) return listed();
    if (!session_ || !stage_.layout || !stage_.projection || !view_ || stage_.cards.size() != session_->shown().size())
        return {};
    const std::optional<Window> front = session_->frontWindow();
    if (!front) return {};
    QPointer<Wheel> weak(this);
    std::vector<std::unique_ptr<SpokenPart>> parts;
    auto add = [&](std::function<void()> pressed, std::string role, std::string label, std::string help, Rect frame,
                   bool enabled, bool selected, std::string value) {
        auto part = std::make_unique<SpokenPart>(std::move(pressed));
        part->role = std::move(role);
        part->label = std::move(label);
        part->help = std::move(help);
        part->frame = frame;
        part->enabled = enabled;
        part->selected = selected;
        part->value = std::move(value);
        parts.push_back(std::move(part));
    };
    const ModeKind currentKind = Modes::kind(session_->mode());
    for (const auto& segment : bars_.kindFrames()) {
        const ModeKind kind = segment.first;
        const Rect frame = segment.second;
        const bool selected = kind == currentKind;
        add(
            [weak, kind] {
                if (weak && weak->session_ && kind != Modes::kind(weak->session_->mode())) weak->choose(Mode::boards, false);
            },
            "radio button", std::string(Spoken::kind(kind)), std::string(Spoken::kindHelp(kind)), frame, true, selected,
            selected ? "1" : "0");
    }
    for (const auto& segment : bars_.modeFrames()) {
        const Mode mode = segment.first;
        const Rect frame = segment.second;
        const bool selected = mode == session_->mode();
        add(
            [weak, mode] {
                if (weak) weak->choose(mode, false);
            },
            "radio button", std::string(Spoken::mode(mode)), std::string(Spoken::modeHelp(mode)), frame,
            session_->has(mode), selected, selected ? "1" : "0");
    }
    if (Spoken::saysNoAccessibility(source_.canAct(), session_->mode()))
        add({}, "static text", Spoken::noAccessibility(), "", frameOf(bars_.accessNote), true, false, "");
    const FilterField field = session_->filterField();
    add({}, "text field", std::string(Spoken::filter(field.boards)), Spoken::filterHelp(field), frameOf(bars_.filterBar),
        true, false, session_->typed());
    for (std::size_t i = 0; i < session_->shown().size(); ++i) {
        const Window& window = session_->shown()[i];
        const Card& card = *stage_.cards[i];
        const Rect frame = card.onWheel ? stage_.projection->frame(stage_.projected(int(i), frontCard(),
                                                                                    interaction_.hovered()),
                                                                   spring_.shown)
                                        : card.thumb->frame();
        add(
            [weak, window] {
                if (weak && weak->session_) weak->focus(window, Action::focus);
            },
            "button", Spoken::card(window), std::string(Spoken::cardHelp), frame, true, int(i) == session_->front(), "");
    }
    for (const auto& pill : bars_.actionFrames()) {
        const Action act = pill.first;
        const Rect frame = pill.second;
        add(
            [weak, act] {
                if (weak) weak->act(act);
            },
            "button", std::string(Spoken::action(act)), Spoken::actionHelp(act, *front).value_or(""), frame,
            Actions::applies(act, front->state, source_.canAct(), source_.canShade()), false, "");
    }
    spoken_ = std::move(parts);
    return listed();
}

std::string Wheel::spokenName() const {
    const bool boards = session_ && Modes::kind(session_->mode()) == ModeKind::boards;
    return std::string(Spoken::wheel(boards));
}

void Wheel::announceFront() {
    if (!voiceOverIsOn || !voiceOverIsOn() || !session_ || !view_) return;
    const std::optional<Window> front = session_->frontWindow();
    if (!front) return;
    QAccessibleEvent layout(view_, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&layout);
    // The toolkit has no announcement of its own: an alert on the view, whose description holds the
    // spoken text, is the nearest a screen reader is told.
    view_->setAccessibleDescription(QString::fromStdString(Spoken::card(*front)));
    QAccessibleEvent alert(view_, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace ulv::orrelan
