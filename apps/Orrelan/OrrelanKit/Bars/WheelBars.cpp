// Laying out, colouring and hit-testing the wheel's bars.
#include "OrrelanKit/Bars/WheelBars.h"

#include "CommonKit/Layers/LayerTransaction.h"
#include "OrrelanCore/Spoken/Spoken.h"
#include "OrrelanKit/Wheel/WheelLook.h"
#include "Platform/MainLoop/MainThread.h"

#include <algorithm>

namespace ulv::orrelan {

namespace {

QColor grey(double level) { return QColor::fromRgbF(float(level), float(level), float(level)); }
QFont barFont() { return wheelFont(13, QFont::Medium); }
QString words(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

constexpr double filterWidth = 260;
constexpr double barHeight = 28;

void thinBorder(const LayerRef& l) { l->setBorder(white(0.3), 0.5); }
void focusBorder(const LayerRef& l) { l->setBorder(accentColour(), 3); }

// A segment of a capsule bar: its place, its highlight when current, and its centred title.
LayerRef segment(double x, double width, bool current, const QString& title, double alpha, double scale) {
    const LayerRef s = Layer::make();
    s->setFrame(Rect(x, 2, width, 24));
    s->setCornerRadius(12);
    s->setBackground(current ? grey(0.44) : QColor(Qt::transparent));
    const LayerRef text = Layer::make(Layer::Kind::text);
    text->setFrame(Rect(0, 3, width, 18));
    text->setAlignment(Layer::Alignment::center);
    text->setContentsScale(scale);
    text->setText(title, barFont(), white(alpha));
    s->addSublayer(text);
    return s;
}

Rect moved(const Rect& r, const Rect& by) { return Rect(r.origin.x + by.origin.x, r.origin.y + by.origin.y, r.size.width, r.size.height); }

}  // namespace

WheelBars::WheelBars() = default;

double WheelBars::pillWidth(std::size_t place, Action shown) {
    double widest = 0;
    for (Action a : Actions::places()[place]) widest = std::max(widest, widthUp(words(title(a)), barFont()));
    const double w = widest + 32;
    return shown == Action::close ? w : std::max(w, 78.0);
}

void WheelBars::setUp(const LayerRef& in, Size screenSize, double screenScale) {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    screen = screenSize;
    scale = screenScale;
    in->addSublayer(kindBar);
    in->addSublayer(actionBar);
    isUp = true;
    accessNote->setAlignment(Layer::Alignment::center);
    accessNote->setContentsScale(scale);
    accessNote->setTruncation(Layer::Truncation::end);
    in->addSublayer(accessNote);
    in->addSublayer(modeBar);
    layOutFilterBar();
    in->addSublayer(filterBar);
    in->addSublayer(filterHeading);
}

void WheelBars::layOutFilterBar() {
    const double h = screen.height;
    filterBar->setFrame(Rect(24, h - 106, filterWidth, barHeight));
    filterBar->setCornerRadius(14);
    filterBar->setBackground(grey(0.2));
    thinBorder(filterBar);
    filterBar->setContentsScale(scale);
    QPainterPath glass;
    glass.addEllipse(QRectF(0, 4, 10, 10));
    glass.moveTo(8.5, 5.5);
    glass.lineTo(13, 1);
    filterGlass->setPath(glass);
    filterGlass->setFrame(Rect(11, 7, 14, 14));
    filterGlass->setFill(std::nullopt);
    filterGlass->setStroke(Layer::Stroke{white(0.6), 1.6, Qt::RoundCap});
    filterGlass->setContentsScale(scale);
    for (const LayerRef& text : {filterText, filterCount, filterHeading}) {
        text->setContentsScale(scale);
        text->setOpacity(1);
    }
    filterText->setAlignment(Layer::Alignment::left);
    filterText->setTruncation(Layer::Truncation::start);
    filterCount->setAlignment(Layer::Alignment::right);
    filterCount->setTruncation(Layer::Truncation::none);
    filterHeading->setAlignment(Layer::Alignment::left);
    filterHeading->setTruncation(Layer::Truncation::end);
    filterBar->removeAllSublayers();
    for (const LayerRef& l : {filterGlass, filterText, filterCount}) filterBar->addSublayer(l);
    const Rect f = filterBar->frame();
    filterHeading->setFrame(Rect(f.origin.x + 12, f.maxY() + 2, filterWidth - 24, 15));
    filterHeading->setText(words(FilterField::heading), wheelFont(11, QFont::Medium), white(0.6));
}

void WheelBars::showFilter(const FilterField& field, bool focused, bool blinks) {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    const QFont font = barFont();
    double cw = 0;
    if (field.count) {
        const QString count = QString::fromStdString(*field.count);
        filterCount->setText(count, font, white(0.6));
        cw = widthUp(count, font);
    } else {
        filterCount->setText(std::vector<Layer::Run>{});
    }
    arrange();
    const double w = filterBar->model().bounds.size.width;
    filterCount->setFrame(Rect(w - 12 - cw, 5, cw, 18));
    filterText->setFrame(Rect(32, 5, w - 44 - (cw > 0 ? cw + 8 : 0), 18));
    const QString text = QString::fromStdString(field.text);
    filterText->setText(text, font, white(field.isPlaceholder ? 0.45 : 1));
    if (focused)
        focusBorder(filterBar);
    else
        thinBorder(filterBar);
    if (!filterCaret->superlayer()) filterBar->addSublayer(filterCaret);
    const double right = filterText->frame().maxX();
    const double x = std::min(right, field.isPlaceholder ? 33 : widthUp(text, font) + 33);
    filterCaret->setFrame(Rect(x, 6, 1.5, 16));
    filterCaret->setBackground(Qt::white);
    filterCaret->setHidden(!focused);
    filterCaret->removeAnimation("blink");
    if (focused && blinks) {
        LayerAnimation blink = LayerAnimation::keyFrames("opacity", {1.0, 1.0, 0.0, 0.0}, {0, 0.5, 0.5, 1}, 1.1);
        blink.repeatCount = LayerAnimation::forever;
        filterCaret->addAnimation(blink, "blink");
    }
    filterHeading->setOpacity(field.showsHeading() ? 1 : 0);
}

void WheelBars::arrange() {
    if (!isUp || !(actionBar->model().bounds.size.width > 0)) return;
    const Rect a = actionBar->frame().insetBy(-12, 0);
    const Rect mode = modeBar->frame();
    modeBar->setFrame(Rect(std::max(a.minX() - 22 - mode.size.width, 12.0), a.minY(), mode.size.width, mode.size.height));
    const double fx = a.maxX() + 22;
    const double fw = std::max(std::min(screen.width - 12 - fx, filterWidth), 120.0);
    filterBar->setFrame(Rect(fx, a.minY(), fw, barHeight));
    filterHeading->setFrame(Rect(fx + 12, a.minY() + barHeight + 2, fw - 24, 15));
}

void WheelBars::showActions(const std::array<Action, 4>& row, bool noAccessNote, double foot, double height) {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    actionBar->removeAllSublayers();
    pills.clear();
    std::array<double, 4> widths{};
    double d = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        widths[i] = pillWidth(i, row[i]);
        d += widths[i] + (i > 0 ? 8 : 0);
        if (row[i] == Action::close) d += 9;
    }
    actionBar->setFrame(Rect(screen.width / 2 - d / 2, foot, d, height));
    arrange();
    const LayerRef backdrop = Layer::make();
    backdrop->setFrame(Rect(0, 0, d, height).insetBy(-12, -6));
    backdrop->setCornerRadius(backdrop->frame().size.height / 2);
    backdrop->setBackground(QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.86f));
    backdrop->setBorder(white(0.24), 0.5);
    actionBar->addSublayer(backdrop);
    if (noAccessNote)
        accessNote->setText(QString::fromStdString(Spoken::noAccessibility()), wheelFont(12, QFont::Medium), white(0.78));
    else
        accessNote->setText(std::vector<Layer::Run>{});
    accessNote->setFrame(Rect(0, foot - 30, screen.width, 16));
    double x = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == Action::close) {
            const LayerRef separator = Layer::make();
            separator->setFrame(Rect(x, 6, 1, height - 12));
            separator->setBackground(white(0.35));
            actionBar->addSublayer(separator);
            x += 9;
        }
        const LayerRef pill = Layer::make();
        pill->setFrame(Rect(x, 0, widths[i], height));
        pill->setCornerRadius(height / 2);
        const LayerRef text = Layer::make(Layer::Kind::text);
        text->setFrame(Rect(0, 5, widths[i], 18));
        text->setAlignment(Layer::Alignment::center);
        text->setContentsScale(scale);
        pill->addSublayer(text);
        actionBar->addSublayer(pill);
        pills.push_back({row[i], pill, text});
        x += widths[i] + 8;
    }
}

void WheelBars::paintActions(std::optional<Action> pointed, std::optional<Action> selected, const Window& window,
                             bool canAct, bool canShade) {
    for (const Pill& p : pills) {
        const bool applies = Actions::applies(p.action, window.state, canAct, canShade);
        if (applies) {
            p.text->setText(words(title(p.action)), barFont(), Qt::white);
            p.pill->setBackground(grey(p.action == pointed ? 0.36 : 0.2));
        } else {
            p.text->setText(std::vector<Layer::Run>{});
            p.pill->setBackground(Qt::transparent);
        }
        if (p.action == selected)
            focusBorder(p.pill);
        else if (applies)
            thinBorder(p.pill);
        else
            p.pill->setBorder(white(0.18), 1);
        p.pill->setShadow({Qt::black, applies ? 0.55 : 0, 5, {0, -1}});
    }
}

void WheelBars::showKinds(ModeKind current, bool shown, bool focused) {
    kindBar->removeAllSublayers();
    kinds.clear();
    if (!shown) {
        kindBar->setFrame(Rect());
        return;
    }
    std::vector<std::pair<ModeKind, double>> widths;
    double c = 4;
    for (ModeKind k : {ModeKind::windows, ModeKind::boards}) {
        widths.emplace_back(k, widthUp(words(rawValue(k)), barFont()) + 30);
        c += widths.back().second;
    }
    kindBar->setFrame(Rect((screen.width - c) / 2, screen.height - 100, c, barHeight));
    kindBar->setCornerRadius(14);
    kindBar->setBackground(grey(0.2));
    if (focused)
        focusBorder(kindBar);
    else
        thinBorder(kindBar);
    double x = 2;
    for (const auto& [k, w] : widths) {
        const LayerRef s = segment(x, w, k == current, words(rawValue(k)), k == current ? 1 : 0.78, scale);
        kindBar->addSublayer(s);
        kinds.emplace_back(k, s);
        x += w;
    }
}

void WheelBars::showModes(Mode current, bool atKinds, const Session& session) {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    modeBar->removeAllSublayers();
    segments.clear();
    showKinds(Modes::kind(current), Modes::showsKinds(session.has(Mode::boards), current), atKinds);
    std::vector<std::vector<std::pair<Mode, double>>> groups;
    if (Modes::showsWindowViews(current)) {
        groups.emplace_back();
        for (Mode m : Modes::windowViews) groups.back().emplace_back(m, widthUp(words(rawValue(m)), barFont()) + 26);
    }
    double width = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        double gw = 4;
        for (const auto& [m, w] : groups[g]) gw += w;
        width += gw + (g > 0 ? 10 : 0);
    }
    modeBar->setFrame(Rect(24, screen.height - 52, width, barHeight));
    arrange();
    double x = 0;
    for (const auto& group : groups) {
        double gw = 4;
        for (const auto& [m, w] : group) gw += w;
        const LayerRef capsule = Layer::make();
        capsule->setFrame(Rect(x, 0, gw, barHeight));
        capsule->setCornerRadius(14);
        capsule->setBackground(grey(0.2));
        thinBorder(capsule);
        modeBar->addSublayer(capsule);
        double sx = x + 2;
        for (const auto& [m, w] : group) {
            const double alpha = m == current ? 1 : session.has(m) ? 0.78 : 0.3;
            const LayerRef s = segment(sx, w, m == current, words(rawValue(m)), alpha, scale);
            modeBar->addSublayer(s);
            segments.emplace_back(m, s);
            sx += w;
        }
        x += gw + 10;
    }
}

std::optional<Action> WheelBars::action(Point at) const {
    const Rect bar = actionBar->frame();
    if (!bar.insetBy(-12, -6).contains(at)) return std::nullopt;
    const Point inner{at.x - bar.origin.x, at.y - bar.origin.y};
    for (const Pill& p : pills)
        if (p.pill->frame().insetBy(-5, -6).contains(inner)) return p.action;
    return std::nullopt;
}

namespace {

template <class Value>
std::optional<Value> segmentAt(const LayerRef& bar, const std::vector<std::pair<Value, LayerRef>>& list, Point at) {
    const Rect frame = bar->frame();
    if (!frame.contains(at)) return std::nullopt;
    const Point inner{at.x - frame.origin.x, at.y - frame.origin.y};
    for (const auto& [value, layer] : list)
        if (layer->frame().insetBy(0, -2).contains(inner)) return value;
    return std::nullopt;
}

template <class Value>
std::vector<std::pair<Value, Rect>> framesIn(const LayerRef& bar, const std::vector<std::pair<Value, LayerRef>>& list) {
    std::vector<std::pair<Value, Rect>> out;
    for (const auto& [value, layer] : list) out.emplace_back(value, moved(layer->frame(), bar->frame()));
    return out;
}

}  // namespace

std::optional<Mode> WheelBars::mode(Point at) const { return segmentAt(modeBar, segments, at); }
std::optional<ModeKind> WheelBars::kind(Point at) const { return segmentAt(kindBar, kinds, at); }

bool WheelBars::touchesBars(Point at) const {
    for (const LayerRef& bar : {modeBar, kindBar}) {
        const Rect f = bar->frame();
        if (f.size.width > 0 && f.insetBy(-6, -6).contains(at)) return true;
    }
    return false;
}

std::vector<std::pair<Action, Rect>> WheelBars::actionFrames() const {
    std::vector<std::pair<Action, Rect>> out;
    for (const Pill& p : pills) out.emplace_back(p.action, moved(p.pill->frame(), actionBar->frame()));
    return out;
}

std::vector<std::pair<Mode, Rect>> WheelBars::modeFrames() const { return framesIn(modeBar, segments); }
std::vector<std::pair<ModeKind, Rect>> WheelBars::kindFrames() const { return framesIn(kindBar, kinds); }

void WheelBars::tearDown() {
    MainThread::assertOn();
    LayerTransaction t(LayerTransaction::withoutActions());
    isUp = false;
    for (const LayerRef& bar : {actionBar, modeBar, kindBar}) bar->removeAllSublayers();
    kinds.clear();
    for (const LayerRef& l : {filterBar, filterHeading, actionBar, accessNote, modeBar, kindBar}) l->removeFromSuperlayer();
    for (const LayerRef& l : {accessNote, filterText, filterCount}) l->setText(std::vector<Layer::Run>{});
    pills.clear();
    segments.clear();
}

}  // namespace ulv::orrelan
