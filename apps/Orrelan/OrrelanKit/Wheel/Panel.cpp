// The wheel's panel, its event-forwarding view with its display link, and the spoken parts.
#include "OrrelanKit/Wheel/Panel.h"

#include "OrrelanCore/Motion/ScrollTurns.h"

#include "CommonKit/Layers/LayerPainter.h"
#include "CommonKit/Layers/LayerTransaction.h"
#include "OrrelanCore/Motion/Spring.h"
#include "OrrelanCore/Spoken/Spoken.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Ui/Screen.h"
#include "Platform/Ui/UiWindow.h"
#include "Platform/X11/Connection.h"

#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QWindow>
#include <QWheelEvent>

#include <xcb/xcb.h>

#include <chrono>
#include <cmath>

namespace ulv::orrelan {

namespace {

QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QAccessible::Role roleOf(const std::string& role) {
    if (role == "radio button") return QAccessible::RadioButton;
    if (role == "text field") return QAccessible::EditableText;
    if (role == "image") return QAccessible::Graphic;
    if (role == "group") return QAccessible::Grouping;
    if (role == "static text") return QAccessible::StaticText;
    return QAccessible::Button;
}

double monotonicNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A spoken part as the toolkit's accessibility (and so AT-SPI) sees it.
class SpokenAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SpokenAccessible(SpokenPart* part, QWidget* view) : part_(part), view_(view) {}

    bool isValid() const override { return part_ && view_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!part_) return {};
        switch (t) {
        case QAccessible::Name: return QString::fromStdString(part_->label);
        case QAccessible::Description:
        case QAccessible::Help: return QString::fromStdString(part_->help);
        case QAccessible::Value: return QString::fromStdString(part_->value);
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!part_ || !view_) return {};
        const Rect& f = part_->frame;
        const QPoint topLeft = view_->mapToGlobal(QPoint(int(std::lround(f.minX())), int(std::lround(view_->height() - f.maxY()))));
        return QRect(topLeft, QSize(int(std::lround(f.width())), int(std::lround(f.height()))));
    }
    QAccessible::Role role() const override { return part_ ? roleOf(part_->role) : QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (part_) {
            s.disabled = !part_->enabled;
            s.selected = part_->selected;
            s.checked = part_->selected && part_->role == "radio button";
            s.focusable = true;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (part_ && name == pressAction()) part_->press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void forget() { part_ = nullptr; }

private:
    SpokenPart* part_;
    QPointer<QWidget> view_;
};

class ViewAccessible : public QAccessibleWidget {
public:
    explicit ViewAccessible(WheelView* view) : QAccessibleWidget(view, QAccessible::Grouping) {}
    WheelView* view() const { return static_cast<WheelView*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        return view()->spokenName ? QString::fromStdString(view()->spokenName()) : qtext(Spoken::wheel(false));
    }
    int childCount() const override { return view()->spokenParts ? int(view()->spokenParts().size()) : 0; }
    QAccessibleInterface* child(int i) const override {
        if (!view()->spokenParts) return nullptr;
        const std::vector<SpokenPart*> parts = view()->spokenParts();
        if (i < 0 || std::size_t(i) >= parts.size()) return nullptr;
        return parts[std::size_t(i)]->accessible(view());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
};

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            if (auto* view = dynamic_cast<WheelView*>(object)) return new ViewAccessible(view);
            return nullptr;
        });
        return true;
    }();
    (void)installed;
}

}  // namespace

double scrollDistance(double horizontal, double vertical) {
    return std::abs(horizontal) > std::abs(vertical) ? horizontal : -vertical;
}

SpokenPart::SpokenPart(std::function<void()> pressed) : pressed_(std::move(pressed)) {}

SpokenPart::~SpokenPart() {
    if (!id_) return;
    if (auto* a = dynamic_cast<SpokenAccessible*>(QAccessible::accessibleInterface(id_))) a->forget();
    QAccessible::deleteAccessibleInterface(id_);
}

bool SpokenPart::press() {
    MainThread::assertOn();
    if (!pressed_ || !enabled) return false;
    pressed_();
    return true;
}

QAccessibleInterface* SpokenPart::accessible(QWidget* view) {
    if (!id_) id_ = QAccessible::registerAccessibleInterface(new SpokenAccessible(this, view));
    return QAccessible::accessibleInterface(id_);
}

WheelView::WheelView(QWidget* parent) : QWidget(parent) {
    installAccessibility();
    setMouseTracking(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    link_.setTimerType(Qt::PreciseTimer);
    link_.setInterval(16);
    QObject::connect(&link_, &QTimer::timeout, this, [this] { frame(monotonicNow()); });
}

WheelView::~WheelView() = default;

void WheelView::setBackdrop(std::optional<QImage> backdrop) {
    taking_.reset();
    backdrop_ = std::move(backdrop);
    update();
}

void WheelView::setBackdrop(std::unique_ptr<ScreenBackdrop::Taking> backdrop) {
    taking_ = std::move(backdrop);
    backdrop_ = QImage();
    update();
}

void WheelView::beginShowing() {
    MainThread::assertOn();
    taking_.reset();
    backdrop_.reset();
    painted_ = ~std::uint64_t(0);
    paints_ = 0;
    animating_ = false;
}

void WheelView::startLink() {
    MainThread::assertOn();
    link_.start();
}

void WheelView::stopLink() {
    link_.stop();
    lastFrame.reset();
}

void WheelView::frame(double now) {
    MainThread::assertOn();
    const double step = Spring::frameTime(lastFrame, now);
    lastFrame = now;
    if (onFrame) onFrame(step);
    const double media = MediaClock::now();
    layer_->prune(media);
    // Animations running now, or that ran out since the last paint, change what layers present.
    bool animating = false;
    const std::function<bool(const Layer&)> moving = [&](const Layer& l) {
        if (l.isAnimating(media)) return true;
        for (const LayerRef& s : l.sublayers())
            if (moving(*s)) return true;
        return l.mask() && moving(*l.mask());
    };
    animating = moving(*layer_);
    if (animating || animating_ || Layer::changes() != painted_) update();
    animating_ = animating;
}

Point WheelView::wheelPoint(QPointF at) const { return {at.x(), height() - at.y()}; }

void WheelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (taking_) {
        backdrop_ = taking_->take();
        taking_.reset();
    }
    if (backdrop_) {
        p.drawImage(rect(), *backdrop_);
    } else {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painted_ = Layer::changes();
    ++paints_;
    LayerPainter::paint(p, *layer_, height(), MediaClock::now());
}

void WheelView::resizeEvent(QResizeEvent*) {
    LayerTransaction t(LayerTransaction::withoutActions());
    layer_->setFrame(Rect(0, 0, width(), height()));
}

void WheelView::mousePressEvent(QMouseEvent* event) {
    clicks_ = 1;
    if (onClick) onClick(clicks_, wheelPoint(event->position()));
}

void WheelView::mouseDoubleClickEvent(QMouseEvent* event) {
    clicks_ = 2;
    if (onClick) onClick(clicks_, wheelPoint(event->position()));
}

void WheelView::mouseMoveEvent(QMouseEvent* event) {
    if (onMove) onMove(wheelPoint(event->position()));
}

void WheelView::leaveEvent(QEvent*) {
    if (onMove) onMove(std::nullopt);
}

void WheelView::wheelEvent(QWheelEvent* event) {
    if (!onScroll) return;
    // Precise distances where the device (a touchpad) gives them; a notch of a plain wheel (an angle
    // of 120 eighths of a degree) is one turn's travel, 28 points.
    const QPointF d = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                    : QPointF(event->angleDelta()) * (ScrollTurns::stretch / 120.0);
    onScroll(scrollDistance(-d.x(), d.y()));
}

void WheelView::dragged(QDropEvent* event) {
    const bool takes = onDragOver && onDragOver(wheelPoint(event->position()));
    if (takes) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Qt hands the moves of a drag only to the widget that took its entry, so the view takes every
// entry, whatever lies under it, and answers at each move whether it welcomes the drag there: Qt
// follows an entry at once with a move at the same point, which is where the wheel is asked.
void WheelView::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }
void WheelView::dragMoveEvent(QDragMoveEvent* event) { dragged(event); }

void WheelView::dragLeaveEvent(QDragLeaveEvent*) {
    if (onDragOver) onDragOver(std::nullopt);
}

void WheelView::dropEvent(QDropEvent* event) {
    std::vector<std::filesystem::path> files;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            files.clear();
            break;
        }
        files.emplace_back(url.toLocalFile().toStdString());
    }
    const bool taken = onDrop && onDrop(files, wheelPoint(event->position()));
    if (onDragOver) onDragOver(std::nullopt);
    if (taken) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// The window manager's answers about the panel's window, as the toolkit's connection hears them.
class WheelPanel::LetGoWatch : public QAbstractNativeEventFilter {
public:
    LetGoWatch(WheelPanel& panel, std::uint32_t window, std::uint32_t extents)
        : panel_(panel), window_(window), extents_(extents) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (changed->window == window_ && changed->atom == extents_) panel_.windowManagerAnswered();
        return false;
    }

private:
    WheelPanel& panel_;
    std::uint32_t window_, extents_;
};

WheelPanel::WheelPanel(const QRect& screen, const std::string& name)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      view_(new WheelView(this)), screen_(screen) {
    setWindowRole(QStringLiteral("orrelan.wheel"));
    setAccessibleName(QString::fromStdString(name));
    setWindowTitle(QString::fromStdString(name));
    setGeometry(screen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    grabbing_.setInterval(16);
    QObject::connect(&grabbing_, &QTimer::timeout, this, [this] { askForKeyboard(); });
}

WheelPanel::~WheelPanel() {
    dismiss();
    if (letGoWatch_ && qApp) qApp->removeNativeEventFilter(letGoWatch_.get());
}

void WheelPanel::present() {
    MainThread::assertOn();
    view_->beginShowing();
    if (geometry() != screen_) setGeometry(screen_);
    const bool blends = UiScreen::compositorRuns();
    setAttribute(Qt::WA_TranslucentBackground, blends);
    winId();
    UiWindow::skipTaskbarAndPager(static_cast<std::uint32_t>(winId()));
    if (blends) {
        view_->setBackdrop(std::nullopt);
    } else {
        // Asked before the mapping: the picture is of the screen without the panel, and it travels
        // while the panel maps.
        const qreal ratio = devicePixelRatioF();
        const QRect g = geometry();
        view_->setBackdrop(std::make_unique<ScreenBackdrop::Taking>(
            QRect(QPoint(int(std::lround(g.x() * ratio)), int(std::lround(g.y() * ratio))),
                  QSize(int(std::lround(g.width() * ratio)), int(std::lround(g.height() * ratio))))));
    }
    show();
    UiWindow::keepAboveAndOutOfTaskbars(static_cast<std::uint32_t>(winId()));
    grabKeyboard();
    // The server grants the grab only once the panel is viewable, which comes a moment after the
    // showing, and the hot key that showed it holds the keyboard until its key is let go: asked
    // again on the next frames until it holds.
    granted_ = false;
    grabWaited_.start();
    grabbing_.start();
    view_->startLink();
}

void WheelPanel::askForKeyboard() {
    constexpr qint64 patience = 500;  // ms
    if (const std::optional<std::uint32_t> at = grabKeyboardNow()) {
        grabbing_.stop();
        granted_ = true;
        grantedAt_ = *at;
        if (onKeyboard) onKeyboard(true);
        return;
    }
    if (const Input::Keyboard* keyboard = Input::Keyboard::shared(); keyboard && keyboard->isGrabbedKeyDown()) {
        grabWaited_.restart();
        return;
    }
    if (grabWaited_.elapsed() < patience) return;
    grabbing_.stop();
    if (onKeyboard) onKeyboard(false);
}

std::optional<std::uint32_t> WheelPanel::grabKeyboardNow() {
    xcb_connection_t* c = UiWindow::toolkitConnection();
    const auto window = static_cast<std::uint32_t>(internalWinId());
    if (!c || window == 0 || !isVisible()) return std::nullopt;
    // Every key is reported to the panel's window, whichever window has the focus, as the toolkit
    // grabs a window's keyboard; asked here for the request's number, which the toolkit keeps.
    const xcb_grab_keyboard_cookie_t cookie =
        xcb_grab_keyboard(c, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const auto reply = X11::reply<xcb_grab_keyboard_reply_t>(c, cookie, X11::Deadline::after(X11::defaultTimeout()));
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS) return std::nullopt;
    return cookie.sequence;
}

bool WheelPanel::lostKeyboardBy(std::uint16_t sequence) const {
    // The server numbers each event with the last request of this connection it had handled: an
    // event numbered before the grab was asked for tells of an earlier grab.
    return holdsKeyboard() && std::int16_t(std::uint16_t(sequence - std::uint16_t(grantedAt_))) >= 0;
}

bool WheelPanel::fits(const QRect& screen) const {
    return letGo_ && screen_ == screen && testAttribute(Qt::WA_TranslucentBackground) == UiScreen::compositorRuns();
}

void WheelPanel::dismiss() {
    grabbing_.stop();
    granted_ = false;
    view_->stopLink();
    releaseKeyboard();
    if (windowHandle()) windowHandle()->setKeyboardGrabEnabled(false);
    const bool wasShown = isVisible();
    hide();
    letGo_ = false;
    asks_ = 0;
    // Mapped again before the window manager has handled its unmapping (and the notice of it the
    // toolkit sends), a window can be lost to it: the panel shows again only once the window manager
    // has answered a question asked after both, on the same connection, and the window is back among
    // the root's children.
    if (wasShown) askWindowManager();
}

void WheelPanel::askWindowManager() {
    xcb_connection_t* c = UiWindow::toolkitConnection();
    const auto shared = X11::Connection::shared();
    const auto window = static_cast<std::uint32_t>(internalWinId());
    if (!c || !shared || window == 0) return;
    if (!letGoWatch_) {
        letGoWatch_ = std::make_unique<LetGoWatch>(*this, window, shared->atom(X11::Atom::_NET_FRAME_EXTENTS));
        qApp->installNativeEventFilter(letGoWatch_.get());
    }
    ++asks_;
    shared->tellWindowManagerOn(c, window, X11::Atom::_NET_REQUEST_FRAME_EXTENTS, {0, 0, 0, 0, 0});
}

void WheelPanel::windowManagerAnswered() {
    if (letGo_ || asks_ == 0 || isVisible()) return;
    if (UiWindow::isLetGo(static_cast<std::uint32_t>(internalWinId()))) {
        letGo_ = true;
        return;
    }
    // Some window managers answer before they have put the window back: asked again, a few times.
    constexpr int mostAsks = 10;
    if (asks_ < mostAsks) askWindowManager();
}

}  // namespace ulv::orrelan
