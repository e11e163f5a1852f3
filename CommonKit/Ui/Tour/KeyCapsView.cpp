// The caps are painted, not styled, so that a cap can rise above its place without moving the row.
#include "CommonKit/Ui/Tour/KeyCapsView.h"

#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonKit/Ui/DisplayOptions.h"
#include "Platform/MainLoop/MainThread.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>
#include <QVariantAnimation>

namespace ulv {

namespace {

constexpr int spacing = 8;
constexpr int pressMilliseconds = 350;
constexpr int staggerMilliseconds = 80;
constexpr double cornerRadius = 10;
constexpr double borderWidth = 1.5;
constexpr int namePoints = 17;
constexpr int smallestPoints = 8;
constexpr double nameMargin = 5;

}  // namespace

KeyCap::KeyCap(QString name, QColor border, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), border_(std::move(border)) {
    // Room above the cap for it to rise into.
    setFixedSize(capWidth, capHeight + static_cast<int>(liftPoints));
}

void KeyCap::setLifted(double points) {
    lifted_ = points;
    update();
}

void KeyCap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = borderWidth / 2;
    QRectF cap(inset, liftPoints - lifted_ + inset, capWidth - borderWidth, capHeight - borderWidth);
    QPainterPath path;
    path.addRoundedRect(cap, cornerRadius, cornerRadius);
    painter.fillPath(path, palette().color(QPalette::Base));
    painter.setPen(QPen(border_, borderWidth));
    painter.drawPath(path);
    QFont font = QApplication::font();
    font.setWeight(QFont::DemiBold);
    // A name wider than the cap ("Shift" in a large font) is written smaller rather than cut.
    for (int points = namePoints; points >= smallestPoints; --points) {
        font.setPointSize(points);
        if (QFontMetricsF(font).horizontalAdvance(name_) <= cap.width() - 2 * nameMargin) break;
    }
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(cap, Qt::AlignCenter, name_);
}

KeyCapsView::KeyCapsView(int modifiers, QColor border, QWidget* parent) : QWidget(parent) {
    MainThread::assertOn();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (const auto& modifier : SuiteKeys::modifierTable) {
        if (!(modifiers & modifier.bit)) continue;
        auto* cap = new KeyCap(QString::fromUtf8(modifier.name.data(), static_cast<int>(modifier.name.size())),
                               border, this);
        row->addWidget(cap);
        caps_.push_back(cap);
    }
    setAccessibleName(QString::fromStdString("Hold " + SuiteKeys::names(modifiers, " ")));
}

bool KeyCapsView::isAnimating() const {
    for (const QVariantAnimation* press : presses_)
        if (press->state() == QAbstractAnimation::Running) return true;
    return false;
}

void KeyCapsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown again in a window: the caps already bobbing go on as they were.
    if (!presses_.empty() || DisplayOptions::reducesMotion(this)) return;
    for (std::size_t index = 0; index < caps_.size(); ++index) {
        KeyCap* cap = caps_[index];
        auto* press = new QVariantAnimation(this);
        // Up and back down is one loop of twice the press.
        press->setDuration(2 * pressMilliseconds);
        press->setKeyValueAt(0, 0.0);
        press->setKeyValueAt(0.5, KeyCap::liftPoints);
        press->setKeyValueAt(1, 0.0);
        press->setLoopCount(-1);
        QObject::connect(press, &QVariantAnimation::valueChanged, cap,
                         [cap](const QVariant& value) { cap->setLifted(value.toDouble()); });
        presses_.push_back(press);
        // Each cap begins a little after the one before it.
        QTimer::singleShot(static_cast<int>(staggerMilliseconds * index), press,
                           [press] { press->start(); });
    }
}

}  // namespace ulv
