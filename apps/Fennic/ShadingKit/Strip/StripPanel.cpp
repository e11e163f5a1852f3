// The strip's window: made frameless and unfocusable, with its role and states set before it is
// shown; its bar painted in the tint, its buttons laid out left to right (close, minimize, zoom,
// chevron, then the title, and the gear at the right end); a press on the bar hands the move to
// the window manager.
#include "ShadingKit/Strip/StripPanel.h"

#include "CommonCore/Notices/ShadingNotice.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Ui/PressableParts.h"
#include "Platform/Desktop/FrameRequest.h"
#include "Platform/Ui/UiWindow.h"
#include "ShadingCore/Strip/Contrast.h"
#include "ShadingCore/Strip/StripAfterDisplays.h"
#include "ShadingKit/Strip/StripButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace ulv {

namespace {

// Where no window manager says how tall its title bars are.
constexpr double usualHeight = 24;

// The three window buttons, each a square this wide, from the left edge.
constexpr double windowButtonsFrom = 4;
constexpr double windowButton = 20;
// The chevron's holder follows them; the gear's ends the strip. Each button is 22 by 20, centred.
constexpr double chevronHolderFrom = 66;
constexpr double chevronHolder = 28;
constexpr double gearHolder = 34;
constexpr double accessoryWidth = 22;
constexpr double accessoryHeight = 20;

// The chevron's symbol: its point size, and how much wider than high it is drawn.
constexpr double chevronPointSize = 7.5;
constexpr double chevronWidening = 1.1;

// How far the pointer goes with the button down before the press becomes a move.
constexpr double dragDistance = 3;

constexpr QRgb untinted = qRgb(0xE6, 0xE6, 0xE6);

QString q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

double StripPanel::height() {
    static const double once = [] {
        auto extents = FrameRequest::forNewWindow(X11::Deadline::after(0.5));
        return extents && extents->top > 0 ? static_cast<double>(extents->top) : usualHeight;
    }();
    return once;
}

StripPanel::StripPanel(const std::string& title, double x, double y, double width)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowStaysOnTopHint),
      title_(title) {
    const double h = height();
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(q(title_));
    setWindowRole(q(std::string(Suite::stripWindowIdentifier)));
    setMinimumSize(static_cast<int>(narrowest), static_cast<int>(h));
    setMaximumSize(QWIDGETSIZE_MAX, static_cast<int>(h));
    place(x, y, width);

    const QString appName = q(std::string(Suite::name(Suite::App::fennic)));
    struct Made {
        Button which;
        StripButton::Look look;
        QString text;
        QString tip;
    };
        const Made made[] = {
        {Button::close, StripButton::Look::close, {}, QStringLiteral("Close")},
        {Button::minimize, StripButton::Look::minimize, {}, QStringLiteral("Minimize")},
        {Button::zoom, StripButton::Look::zoom, {}, QStringLiteral("Zoom")},
        {Button::expand, StripButton::Look::glyph, QStringLiteral("\u2304"), QStringLiteral("Roll down window")},
        {Button::settings, StripButton::Look::glyph, QStringLiteral("\u2699"), appName + QStringLiteral(" Settings")},
    };
    for (const Made& m : made) {
        auto* b = new StripButton(m.look, m.text, this);
        b->setToolTip(m.tip);
        b->setAccessibleName(m.tip);
        b->installEventFilter(this);
        const Button which = m.which;
        QObject::connect(b, &QAbstractButton::clicked, this, [this, which] {
            if (onButton) onButton(which);
        });
        buttons_[static_cast<std::size_t>(m.which)] = b;
    }
    StripButton* chevron = button(Button::expand);
    chevron->setObjectName(q(std::string(ShadingNotice::expandButtonIdentifier)));
    chevron->setAccessibleName(QStringLiteral("Roll Down"));
    chevron->setAccessibleDescription(QStringLiteral("Roll down window"));
    // The chevron is the suite's double chevron; its character stands in where the symbol is missing,
    // as the gear's does always, and is drawn small in its font, so it is given a larger one.
    chevron->setSymbol("chevron.down.2", chevronPointSize, chevronWidening);
    QFont glyphs = chevron->font();
    glyphs.setPixelSize(static_cast<int>(std::lround(h * 0.85)));
    chevron->setFont(glyphs);
    glyphs.setPixelSize(static_cast<int>(std::lround(h * 0.65)));
    button(Button::settings)->setFont(glyphs);
    layOut();
    for (StripButton* b : buttons_) b->setLabelColour(textColour());
}

StripPanel::~StripPanel() = default;

void StripPanel::place(double x, double y, double width) { place(x, y, width, Screens::displayBounds()); }

void StripPanel::place(double x, double y, double width, const std::vector<Rect>& displays) {
    double w = std::max(width, narrowest);
    // The window's corner moved a point inwards finds the screen it starts on.
    for (const Rect& display : displays) {
        if (!display.contains(Point{x + 1, y + 1})) continue;
        if (display.maxX() < x + w) w = std::max(display.maxX() - x, narrowest);
        break;
    }
    setGeometry(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), static_cast<int>(std::lround(w)),
                static_cast<int>(height()));
}

void StripPanel::makeOnScreen() {
    if (internalWinId() != 0) return;
    (void)winId();
    // Other apps roll its window down by pressing the chevron.
    PressableParts::publish(this, {std::string(ShadingNotice::expandButtonIdentifier)});
}

void StripPanel::setSeen(bool seen) {
    makeOnScreen();
    (void)UiWindow::setSeen(static_cast<std::uint32_t>(winId()), seen);
}

void StripPanel::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    setWindowTitle(q(title_));
    update();
}

void StripPanel::tint(const QColor& colour) {
    const QColor srgb = colour.toRgb();
    if (!srgb.isValid()) return;
    tint_ = srgb;
    darkText_ = Contrast::prefersDarkText(srgb.redF(), srgb.greenF(), srgb.blueF());
    for (StripButton* b : buttons_) b->setLabelColour(textColour());
    update();
}

QColor StripPanel::textColour() const { return darkText_ ? QColor(0x26, 0x26, 0x26) : QColor(0xF2, 0xF2, 0xF2); }

void StripPanel::orderFront() {
    makeOnScreen();
    if (isVisible()) return raise();
    // The window manager forgets these states whenever the strip is hidden. One still letting the
    // strip go from its last hiding may drop them after they are written, so a strip shown again
    // asks for them once it is shown too; one never shown has them at its first showing, and
    // asking would only keep the window manager from what comes next (its window's hiding).
    UiWindow::skipTaskbarAndPager(static_cast<std::uint32_t>(winId()));
    show();
    // The window manager puts a window it takes on over the others of its layer: raising a strip
    // shown for the first time would only ask it once more before it gets to the window's hiding.
    if (shownBefore_) {
        UiWindow::keepAboveAndOutOfTaskbars(static_cast<std::uint32_t>(winId()));
        raise();
    }
    shownBefore_ = true;
}

void StripPanel::orderOut() { hide(); }

std::optional<std::uint32_t> StripPanel::number() const {
    const WId id = internalWinId();
    if (id == 0) return std::nullopt;
    return static_cast<std::uint32_t>(id);
}

Rect StripPanel::frame() const {
    const QRect g = geometry();
    return Rect(g.x(), g.y(), g.width(), g.height());
}

void StripPanel::keepOnAScreen(bool heldByABoard) {
    std::vector<Rect> visible;
    for (const Screens::Screen& s : Screens::screens()) visible.push_back(Screens::usableArea(s));
    const bool onAScreen = StripAfterDisplays::isOnAScreen(frame(), visible);
    if (!StripAfterDisplays::isBroughtOntoAScreen(onAScreen, heldByABoard) || visible.empty()) return;
    const Rect to = StripAfterDisplays::placed(frame(), visible.front());
    setGeometry(static_cast<int>(std::lround(to.origin.x)), static_cast<int>(std::lround(to.origin.y)),
                static_cast<int>(std::lround(to.width())), static_cast<int>(std::lround(to.height())));
}

void StripPanel::buttonFrames(const QWidget* under, std::vector<Rect>& into, const QWidget* window) {
    for (QObject* child : under->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (!widget || widget->isHidden() || widget->isWindow()) continue;
        if (qobject_cast<const QAbstractButton*>(widget)) {
            const QPoint at = widget->mapTo(window, QPoint(0, 0));
            into.push_back(Rect(at.x(), at.y(), widget->width(), widget->height()));
            continue;
        }
        buttonFrames(widget, into, window);
    }
}

std::vector<Rect> StripPanel::buttonFrames() const {
    std::vector<Rect> frames;
    buttonFrames(this, frames, this);
    return frames;
}

void StripPanel::layOut() {
    const double h = static_cast<double>(QWidget::height());
    const double w = static_cast<double>(width());
    auto place = [](QWidget* b, double x, double y, double bw, double bh) {
        b->setGeometry(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                       static_cast<int>(std::lround(bw)), static_cast<int>(std::lround(bh)));
    };
    const double square = std::min(windowButton, h);
    for (Button b : {Button::close, Button::minimize, Button::zoom})
        place(button(b), windowButtonsFrom + windowButton * static_cast<double>(b), (h - square) / 2, windowButton,
              square);
    const double ah = std::min(accessoryHeight, h);
    place(button(Button::expand), chevronHolderFrom + (chevronHolder - accessoryWidth) / 2, (h - ah) / 2,
          accessoryWidth, ah);
    place(button(Button::settings), w - gearHolder + (gearHolder - accessoryWidth) / 2, (h - ah) / 2, accessoryWidth,
          ah);
}

void StripPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void StripPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), tint_ ? *tint_ : QColor(untinted));
    // The title stands in the middle of the strip when it fits there, else between the chevron
    // and the gear, cut short with an ellipsis.
    const double from = chevronHolderFrom + chevronHolder;
    const double to = static_cast<double>(width()) - gearHolder;
    if (to <= from) return;
    QFont font = p.font();
    font.setPixelSize(std::max(9, static_cast<int>(std::lround(QWidget::height() * 0.52))));
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const int room = static_cast<int>(to - from);
    const QString text = metrics.elidedText(q(title_), Qt::ElideRight, room);
    const int textWidth = metrics.horizontalAdvance(text);
    double left = (static_cast<double>(width()) - textWidth) / 2;
    left = std::clamp(left, from, to - textWidth);
    p.setPen(textColour());
    p.drawText(QRectF(left, 0, textWidth + 1, QWidget::height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void StripPanel::pressed() {
    if (onPressed) onPressed();
}

namespace {

// The server's time of the last left press any strip took; the toolkit stamps its events with it.
std::optional<std::uint32_t> lastPressTime;

}  // namespace

bool StripPanel::tookPressAt(std::uint32_t serverTime) { return lastPressTime == serverTime; }

void StripPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    lastPressTime = static_cast<std::uint32_t>(event->timestamp());
    pressed();
    pressedAt_ = event->globalPosition();
    event->accept();
}

void StripPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    // Handed over only once the pointer moves with the button still down: the window manager
    // moves the strip until the button comes up, and a plain click must not leave it moving.
    if ((event->globalPosition() - *pressedAt_).manhattanLength() < dragDistance) return;
    pressedAt_.reset();
    if (QWindow* w = windowHandle()) w->startSystemMove();
    event->accept();
}

void StripPanel::mouseReleaseEvent(QMouseEvent* event) {
    pressedAt_.reset();
    QWidget::mouseReleaseEvent(event);
}

bool StripPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        pressed();
    return QWidget::eventFilter(watched, event);
}

}  // namespace ulv
