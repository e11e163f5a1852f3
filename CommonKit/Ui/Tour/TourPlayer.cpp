// Playing a tour step by step: cards, waits, the practice window, progress and the end.
#include "CommonKit/Ui/Tour/TourPlayer.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Ui/Tour/CardView.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"

#include <QApplication>
#include <QIcon>

#include <algorithm>
#include <limits>
#include <set>
#include <unistd.h>

namespace ulv {

namespace {

constexpr double practiceWait = 3;
constexpr double followEvery = 0.25;
constexpr double celebration = 0.55;
constexpr double celebrationWithLessMotion = 0.3;

TourPlayer*& showingTour() {
    static TourPlayer* tour = nullptr;
    return tour;
}

template <class... F>
struct Visit : F... {
    using F::operator()...;
};
template <class... F>
Visit(F...) -> Visit<F...>;

}  // namespace

TourPlayer* TourPlayer::showing() { return showingTour(); }

const std::string& TourPlayer::ownHub() {
    static const std::string hub = Suite::identifier(Suite::App::hub, Suite::ownFlavor());
    return hub;
}

TourPlayer::TourPlayer(std::function<std::vector<TourStep>()> makingSteps, QColor accent, std::optional<QImage> icon,
                       std::string name, SettingsStore& store, Seams seams)
    : Tour(std::move(name), store), hub(ownHub()), makeSteps_(std::move(makingSteps)), accent_(accent),
      icon_(std::move(icon)), seams_(std::move(seams)) {}

TourPlayer::~TourPlayer() {
    self_.drop();
    follow_.reset();
    stopWatchingEscape();
    stopPracticeWait();
    if (showingTour() == this) showingTour() = nullptr;
}

std::optional<std::int64_t> TourPlayer::stepIndex() const {
    if (!progress_) return std::nullopt;
    return progress_->index;
}

Plist TourPlayer::pidInfo() const {
    return Plist::dictionary({{std::string(ControlProtocol::Tour::pid), Plist(static_cast<std::int64_t>(::getpid()))}});
}

void TourPlayer::play() {
    MainThread::assertOn();
    if (showingTour()) return;
    steps_ = makeSteps_ ? makeSteps_() : std::vector<TourStep>{};
    std::int64_t saved = 0;
    if (auto value = store().object(savedKeys(name()).step))
        if (const PlistInteger* i = value->asInteger()) saved = i->asSigned().value_or(0);
    progress_.emplace(steps_, TourRun::resumeIndex(saved, steps_));
    showingTour() = this;
    ++generation_;
    askedForPractice_ = false;
    log(LogMessage("tour: playing from step ", progress_->index, " of ", static_cast<std::int64_t>(steps_.size())));
    watchEscape();
    if (onStateChanged) onStateChanged();
    showCurrentStep();
}

void TourPlayer::showCurrentStep() {
    if (!progress_) return;
    const std::optional<TourStep> step = progress_->current();
    if (!step) {
        end(TourOutcome::done);
        return;
    }
    // A step whose event the user already brought about is passed over without a card.
    auto passedOver = [&](const std::string& event) {
        if (!alreadyHappened || !alreadyHappened(event)) return false;
        progress_->next();
        showCurrentStep();
        return true;
    };
    std::visit(Visit{
                   [&](const TourStep::Run& r) {
                       progress_->next();
                       const auto remembered = generation_;
                       if (run) run(r.action);
                       if (generation_ == remembered) showCurrentStep();
                   },
                   [&](const TourStep::PracticeWindow&) { askForPracticeWindow(); },
                   [&](const TourStep::Hello& h) {
                       TourCard card;
                       card.kind = h.wave ? TourCard::Kind::wave : TourCard::Kind::icon;
                       if (!h.wave) card.icon = icon_;
                       card.title = h.title;
                       card.line = h.line;
                       card.button = h.button;
                       show(card, "");
                   },
                   [&](const TourStep::Point& p) {
                       if (p.until && passedOver(*p.until)) return;
                       TourCard card;
                       card.kind = TourCard::Kind::plain;
                       card.title = p.title;
                       card.line = p.line;
                       if (!p.until) card.button = "Next";
                       show(card, p.at);
                   },
                   [&](const TourStep::Keys& k) {
                       if (passedOver(k.until)) return;
                       TourCard card;
                       card.kind = TourCard::Kind::keys;
                       card.modifiers = k.modifiers;
                       card.title = k.title;
                       card.line = k.line;
                       show(card, "");
                   },
                   [&](const TourStep::Done& d) {
                       TourCard card;
                       card.kind = TourCard::Kind::check;
                       card.title = d.title;
                       card.line = d.line;
                       card.button = "Done";
                       show(card, "");
                   },
               },
               step->value());
}

void TourPlayer::show(const TourCard& card, const std::string& target) {
    log(LogMessage("tour: showing step ", progress_ ? progress_->index : std::int64_t{-1}));
    if (!layer_) {
        layer_ = std::make_unique<TourLayer>(accent_, seams_.layer ? seams_.layer() : TourLayer::Seams{});
        auto weak = self_.weak();
        layer_->onButton = [weak] {
            if (auto* self = weak.lock()) self->pressButton();
        };
        layer_->onSkip = [weak] {
            if (auto* self = weak.lock()) self->end(TourOutcome::skipped);
        };
        layer_->onLater = [weak] {
            if (auto* self = weak.lock()) self->end(TourOutcome::later);
        };
    }
    std::optional<Rect> frame;
    if (!target.empty()) {
        if (target == practiceWindow) {
            bringPracticeForward();
        } else if (reveal) {
            reveal(target);
        }
        frame = frameOf(target);
    }
    layer_->show(card, frame, otherTargetFrames(target));

    follow_.reset();
    if (target.empty()) return;
    auto weak = self_.weak();
    follow_ = Timer::onMain(followEvery, true, std::nullopt, [weak, target](Timer&) {
        auto* self = weak.lock();
        if (!self || !self->layer_) return;
        TourPlayer& tour = *self;
        tour.layer_->update(tour.frameOf(target), tour.otherTargetFrames(target));
    });
}

std::optional<Rect> TourPlayer::frameOf(const std::string& target) const {
    if (target != practiceWindow) return anchor ? anchor(target) : std::nullopt;
    if (!practiceNumber_ || !seams_.ownedFrame) return std::nullopt;
    return seams_.ownedFrame(*practiceNumber_, hub);
}

std::vector<Rect> TourPlayer::otherTargetFrames(const std::string& besides) const {
    std::vector<Rect> frames;
    std::set<std::string> seen;
    for (const TourStep& step : steps_) {
        const auto* point = std::get_if<TourStep::Point>(&step.value());
        if (!point || point->at.empty() || point->at == practiceWindow || point->at == besides) continue;
        if (!seen.insert(point->at).second) continue;
        if (auto frame = frameOf(point->at)) frames.push_back(*frame);
    }
    return frames;
}

void TourPlayer::pressButton() {
    MainThread::assertOn();
    if (!progress_) return;
    const std::optional<TourStep> step = progress_->current();
    if (!step || step->waitsForEvent()) return;
    const bool leavingDone = std::holds_alternative<TourStep::Done>(step->value());
    progress_->next();
    if (leavingDone) {
        end(TourOutcome::done);
        return;
    }
    showCurrentStep();
}

void TourPlayer::did(const std::string& event) {
    MainThread::assertOn();
    if (!progress_ || !progress_->did(event)) return;
    log(LogMessage("tour: ", event));
    const auto remembered = ++generation_;
    if (!layer_) {
        showCurrentStep();
        return;
    }
    const bool lessMotion = DisplayOptions::reducesMotion();
    layer_->chime();
    if (CardView* view = layer_->cardView()) view->showCheck(!lessMotion);
    auto weak = self_.weak();
    if (!seams_.after) return;
    celebration_ = seams_.after(lessMotion ? celebrationWithLessMotion : celebration, [weak, remembered] {
        auto* self = weak.lock();
        if (!self || !self->progress_ || self->generation_ != remembered) return;
        self->showCurrentStep();
    });
}

void TourPlayer::undid(const std::string& event) {
    MainThread::assertOn();
    if (!progress_ || !progress_->undid(event)) return;
    log(LogMessage("tour: ", event, " undone; back to step ", progress_->index));
    ++generation_;
    showCurrentStep();
}

void TourPlayer::end(TourOutcome outcome) {
    if (!progress_) return;
    const SavedKeys keys = savedKeys(name());
    const std::int64_t index = progress_->index;
    if (outcome == TourOutcome::later) {
        store().set(Plist(index), keys.step);
    } else {
        store().set(Plist(true), keys.done);
        store().removeObject(keys.step);
    }
    log(LogMessage("tour: ", std::string(rawValue(outcome)), " at step ", index, " of ",
                   static_cast<std::int64_t>(steps_.size())));
    progress_.reset();
    ++generation_;
    follow_.reset();
    stopWatchingEscape();
    if (layer_) {
        layer_->hide();
        layer_.reset();
    }
    closePracticeWindow();
    if (showingTour() == this) showingTour() = nullptr;
    if (onStateChanged) onStateChanged();
    if (onEnd) onEnd(outcome);
    if (auto bundle = seams_.bundleID ? seams_.bundleID() : std::nullopt; bundle && seams_.post)
        seams_.post(ControlProtocol::tourEndedChannel(*bundle),
                    Plist::dictionary({{std::string(ControlProtocol::Tour::outcome), Plist(rawValue(outcome))}}));
}

bool TourPlayer::covers(Point point) const {
    if (!layer_ || !layer_->cardPanel() || !layer_->cardPanel()->isVisible()) return false;
    const QRect frame = layer_->cardPanel()->frameGeometry();
    return Rect(frame.x(), frame.y(), frame.width(), frame.height()).contains(point);
}

void TourPlayer::playFromLink() {
    MainThread::assertOn();
    const auto bundle = seams_.bundleID ? seams_.bundleID() : std::nullopt;
    if (bundle && seams_.hubRuns && seams_.hubRuns(hub)) {
        if (seams_.post)
            seams_.post(ControlProtocol::Tour::askChannel(hub),
                        Plist::dictionary({{std::string(ControlProtocol::Tour::bundleID), Plist(*bundle)}}));
        return;
    }
    play();
}

// Escape ends the tour: skipped when pressed in this program (unless the program uses the key
// itself now), for later when pressed elsewhere.
void TourPlayer::watchEscape() {
    stopWatchingEscape();
    auto weak = self_.weak();
    if (seams_.mayWatchKeys && seams_.mayWatchKeys()) {
        watchEscapeElsewhere();
    } else if (seams_.holdEscape) {
        escapeKey_ = seams_.holdEscape([weak](bool inFront) {
            auto* self = weak.lock();
            if (!self) return;
            TourPlayer& tour = *self;
            if (tour.escapeIsTheApps && tour.escapeIsTheApps()) return;
            tour.end(inFront ? TourOutcome::skipped : TourOutcome::later);
        });
        if (seams_.whenMayWatchKeys)
            escape_.push_back(seams_.whenMayWatchKeys([weak] {
                auto* self = weak.lock();
                if (!self || !self->escapeKey_) return;
                self->escapeKey_.cancel();
                self->watchEscapeElsewhere();
                log("tour: access given; Esc is watched for, no longer held as a hotkey");
            }));
    }
    if (seams_.escapeHere)
        escape_.push_back(seams_.escapeHere([weak] {
            auto* self = weak.lock();
            if (!self) return;
            TourPlayer& tour = *self;
            if (tour.escapeIsTheApps && tour.escapeIsTheApps()) return;
            tour.end(TourOutcome::skipped);
        }));
}

void TourPlayer::watchEscapeElsewhere() {
    if (!seams_.escapeElsewhere) return;
    auto weak = self_.weak();
    escape_.push_back(seams_.escapeElsewhere([weak] {
        if (auto* self = weak.lock()) self->end(TourOutcome::later);
    }));
}

void TourPlayer::stopWatchingEscape() {
    // Taken out first: a watch may end the tour, and so call this, from within its own handler.
    auto watches = std::exchange(escape_, {});
    watches.clear();
    escapeKey_.cancel();
}

void TourPlayer::askForPracticeWindow() {
    stopPracticeWait();
    practiceNumber_.reset();
    askedForPractice_ = true;
    auto weak = self_.weak();
    if (seams_.hear)
        hearingPractice_ = seams_.hear(ControlProtocol::Tour::practiceAnswerChannel(hub),
                                           [weak](const std::optional<Plist>& userInfo) {
                                               if (auto* self = weak.lock()) self->answered(userInfo);
                                           });
    if (seams_.post) seams_.post(ControlProtocol::Tour::practiceChannel(hub), pidInfo());
    const auto remembered = generation_;
    if (seams_.after)
        practiceTimeout_ = seams_.after(practiceWait, [weak, remembered] {
            auto* self = weak.lock();
            if (!self || self->generation_ != remembered) return;
            log(LogMessage("tour: no practice window (", std::string(Suite::hubName), " did not answer)"));
            self->leavePracticeStep();
        });
}

void TourPlayer::answered(const std::optional<Plist>& userInfo) {
    const Plist::Dictionary* info = userInfo ? userInfo->asDictionary() : nullptr;
    if (!info) return;
    auto integer = [&](std::string_view key) -> std::optional<std::int64_t> {
        auto found = info->find(std::string(key));
        if (found == info->end()) return std::nullopt;
        const PlistInteger* i = found->second.asInteger();
        return i ? i->asSigned() : std::nullopt;
    };
    const auto pid = integer(ControlProtocol::Tour::pid);
    const auto window = integer(ControlProtocol::Tour::window);
    if (!pid || *pid != ::getpid()) return;
    if (!window || *window < 0 || *window > std::numeric_limits<std::uint32_t>::max()) return;
    practiceNumber_ = static_cast<std::uint32_t>(*window);
    leavePracticeStep();
}

void TourPlayer::leavePracticeStep() {
    stopPracticeWait();
    if (!progress_) return;
    const auto step = progress_->current();
    if (!step || !std::holds_alternative<TourStep::PracticeWindow>(step->value())) return;
    progress_->next();
    showCurrentStep();
}

void TourPlayer::stopPracticeWait() {
    hearingPractice_.cancel();
    practiceTimeout_.cancel();
}

void TourPlayer::bringPracticeForward() {
    if (!practiceNumber_ || !seams_.post) return;
    seams_.post(ControlProtocol::Tour::practiceChannel(hub), pidInfo());
}

void TourPlayer::closePracticeWindow() {
    stopPracticeWait();
    practiceNumber_.reset();
    if (!askedForPractice_) return;
    askedForPractice_ = false;
    if (seams_.post) seams_.post(ControlProtocol::Tour::practiceCloseChannel(hub), pidInfo());
}

std::optional<QImage> TourPlayer::appIcon() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    const QIcon own = QApplication::windowIcon();
    if (own.isNull()) return std::nullopt;
    return own.pixmap(64, 64).toImage();
}

}  // namespace ulv
