// The panel keeps the keyboard through a grab asked on every display frame until the server grants
// it (only a viewable window can be granted one), and reads the field's keys before the field does:
// the arrows, Return, Escape, Ctrl+W and Ctrl+Q are the launcher's; the editing keys stay the field's.
#include "ZentrelKit/Launcher/LauncherViews.h"

#include "Platform/Apps/AppIdentity.h"
#include "ZentrelKit/Paint/Clearing.h"
#include "Platform/Ui/Screen.h"
#include "Platform/Ui/UiWindow.h"
#include "ZentrelCore/Launcher/LauncherField.h"
#include "ZentrelKit/Launcher/Launcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace ulv::zentrel {

namespace {

constexpr double panelRadius = 14;
constexpr double ghostRadius = 10;
constexpr int iconSide = 28;

QFont sized(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

QColor accent(const QWidget* w) { return w->palette().color(QPalette::Highlight); }

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

QPainterPath rounded(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

}  // namespace

ResultRow::ResultRow(const AppEntry& entry, const QIcon& icon, int width, QWidget* parent) : QWidget(parent) {
    setFixedSize(width, int(LauncherField::rowHeight));
    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(iconSide, iconSide));
    picture->setGeometry(10, (height() - iconSide) / 2, iconSide, iconSide);
    label = new QLabel(this);
    // A name from another program's entry: plain text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(sized(15));
    const int left = 10 + iconSide + 10;
    const int room = std::max(0, width - left - 10);
    label->setText(label->fontMetrics().elidedText(QString::fromStdString(entry.name), Qt::ElideRight, room));
    label->setGeometry(left, 0, room, height());
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
}

void ResultRow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (onClick) onClick();
}

void ResultRow::paintEvent(QPaintEvent*) {
    if (!isSelected) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(rounded(QRectF(rect()).adjusted(0, 2, 0, -2), 8), withAlpha(palette().color(QPalette::WindowText), 0.14));
}

LauncherPanel::LauncherPanel(Launcher& launcher)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
                           Qt::NoDropShadowWindowHint),
      launcher_(launcher), field_(new QLineEdit(this)), rowBox_(new QWidget(this)), rowStack_(new QVBoxLayout(rowBox_)) {
    setWindowRole(QStringLiteral("zentrel.launcher"));
    setWindowTitle(QStringLiteral("Launcher"));
    resize(int(LauncherField::widest), int(LauncherField::fieldHeight));
    field_->setFont(sized(24));
    field_->setPlaceholderText(QStringLiteral("Search for an app…"));
    field_->setFrame(false);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = field_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(clear);
    field_->installEventFilter(this);
    QObject::connect(field_, &QLineEdit::textEdited, this, [this] { launcher_.textChanged(); });
    rowStack_->setContentsMargins(0, 0, 0, 0);
    rowStack_->setSpacing(0);
    rowStack_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    grabbing_.setInterval(16);
    QObject::connect(&grabbing_, &QTimer::timeout, this, [this] {
        if (windowHandle() && windowHandle()->setKeyboardGrabEnabled(true)) grabbing_.stop();
    });
}

LauncherPanel::~LauncherPanel() { dismiss(); }

void LauncherPanel::resizeEvent(QResizeEvent*) {
    field_->setGeometry(18, 13, width() - 36, int(LauncherField::fieldHeight) - 13 - 8);
    rowBox_->setGeometry(int(LauncherField::buffer), int(LauncherField::fieldHeight),
                         width() - 2 * int(LauncherField::buffer), height() - int(LauncherField::fieldHeight));
    if (!blends_) setMask(QRegion(rounded(QRectF(rect()), panelRadius).toFillPolygon().toPolygon()));
}

void LauncherPanel::showRows(const std::vector<AppEntry>& results, double rowWidth) {
    for (ResultRow* row : rows_) {
        rowStack_->removeWidget(row);
        row->deleteLater();
    }
    rows_.clear();
    for (std::size_t i = 0; i < results.size(); ++i) {
        auto* row = new ResultRow(results[i], iconFor(results[i]), int(std::lround(rowWidth)), rowBox_);
        row->onClick = [this, i] { launcher_.clicked(int(i)); };
        rowStack_->addWidget(row);
        row->show();
        rows_.push_back(row);
    }
}

void LauncherPanel::markRow(int selected) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->isSelected = int(i) == selected;
        rows_[i]->update();
    }
}

QIcon LauncherPanel::iconFor(const AppEntry& entry) {
    if (auto it = icons_.find(entry.url); it != icons_.end()) return it->second;
    QIcon icon;
    for (const DesktopEntry& e : AppCatalogue::current()->entries()) {
        if (e.path != entry.url || !e.icon) continue;
        const QString name = QString::fromStdString(*e.icon);
        icon = name.startsWith('/') ? QIcon(name) : QIcon::fromTheme(name);
        break;
    }
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    icons_.emplace(entry.url, icon);
    return icon;
}

void LauncherPanel::present() {
    blends_ = UiScreen::compositorRuns();
    setAttribute(Qt::WA_TranslucentBackground, blends_);
    if (!blends_) setMask(QRegion(rounded(QRectF(rect()), panelRadius).toFillPolygon().toPolygon()));
    else clearMask();
    wasActive_ = false;
    winId();
    UiWindow::skipTaskbarAndPager(static_cast<std::uint32_t>(winId()));
    show();
    raise();
    UiWindow::keepAboveAndOutOfTaskbars(static_cast<std::uint32_t>(winId()));
    activateWindow();
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
    grabbing_.start();
}

void LauncherPanel::dismiss() {
    grabbing_.stop();
    if (windowHandle()) windowHandle()->setKeyboardGrabEnabled(false);
    wasActive_ = false;
    hide();
}

void LauncherPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) {
        wasActive_ = true;
    } else if (wasActive_ && launcher_.isOpen()) {
        wasActive_ = false;
        launcher_.keyboardWentElsewhere();
    }
}

namespace {

enum class LauncherKey { none, dismiss, down, up, confirm, escape };

LauncherKey launcherKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::ControlModifier && (event->key() == Qt::Key_W || event->key() == Qt::Key_Q)) return LauncherKey::dismiss;
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) return LauncherKey::none;
    switch (event->key()) {
    case Qt::Key_Down: return LauncherKey::down;
    case Qt::Key_Up: return LauncherKey::up;
    case Qt::Key_Return:
    case Qt::Key_Enter: return LauncherKey::confirm;
    case Qt::Key_Escape: return LauncherKey::escape;
    default: return LauncherKey::none;
    }
}

}  // namespace

bool LauncherPanel::keyPressed(QKeyEvent* event) {
    switch (launcherKey(event)) {
    case LauncherKey::dismiss:
        launcher_.abandon("box abandoned: ⌘W or ⌘Q in the launcher");
        return true;
    case LauncherKey::down:
        launcher_.moveSelection(1);
        return true;
    case LauncherKey::up:
        launcher_.moveSelection(-1);
        return true;
    case LauncherKey::confirm:
        launcher_.confirm();
        return true;
    case LauncherKey::escape:
        launcher_.abandon("box abandoned by Esc in the launcher");
        return true;
    case LauncherKey::none:
        return false;
    }
    return false;
}

bool LauncherPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The launcher's keys are its own, before any shortcut of the program (Ctrl+Q quits it).
        if (launcherKey(static_cast<QKeyEvent*>(event)) == LauncherKey::none) return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
        return keyPressed(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton) pressedAt_ = m->globalPosition().toPoint();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() != Qt::LeftButton || !pressedAt_) return false;
        const QPoint moved = m->globalPosition().toPoint() - *pressedAt_;
        pressedAt_.reset();
        const bool dragged = std::abs(moved.x()) > 3 || std::abs(moved.y()) > 3;
        if (field_->rect().contains(m->position().toPoint()) &&
            LauncherField::clickSelectsAll(launcher_.text(), launcher_.filledIn(), dragged))
            // After the field has placed its caret for this click.
            QTimer::singleShot(0, field_, [f = field_] { f->selectAll(); });
        return false;
    }
    default:
        return false;
    }
}

void LauncherPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    clearWhereBlending(p, rect(), blends_);
    p.fillPath(rounded(QRectF(rect()), panelRadius), withAlpha(palette().color(QPalette::Window), blends_ ? 0.82 : 1));
    p.strokePath(rounded(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), panelRadius),
                 QPen(withAlpha(palette().color(QPalette::WindowText), 0.2), 1));
}

GhostPanel::GhostPanel()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowRole(QStringLiteral("zentrel.ghost"));
}

void GhostPanel::place(const QRect& box) {
    setGeometry(box);
    if (blends_) return;
    // Without blending only the outline can show: the window is shaped to it.
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    const QPainterPath ring = stroker.createStroke(rounded(QRectF(rect()).adjusted(1, 1, -1, -1), ghostRadius));
    setMask(QRegion(ring.toFillPolygon().toPolygon()));
    update();
}

void GhostPanel::present() {
    const bool blends = UiScreen::compositorRuns();
    if (blends != blends_) {
        blends_ = blends;
        setAttribute(Qt::WA_TranslucentBackground, blends_);
        if (blends_) clearMask();
        else place(geometry());
    }
    winId();
    UiWindow::skipTaskbarAndPager(static_cast<std::uint32_t>(winId()));
    show();
    raise();
}

void GhostPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    clearWhereBlending(p, rect(), blends_);
    const QPainterPath path = rounded(QRectF(rect()).adjusted(1, 1, -1, -1), ghostRadius);
    if (blends_) p.fillPath(path, QColor(204, 204, 204, int(std::lround(255 * 0.3))));
    p.strokePath(path, QPen(accent(this), 2));
}

}  // namespace ulv::zentrel
