// Painting the switch and the dot, and the switch as assistive tools press it.
#include "MarrowickKit/HubWindow/RowParts.h"

#include "CommonKit/Ui/Look.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace ulv::marrowick {

namespace {

// The toolkit's own button interface toggles a checkable button without a click, which the row, acting
// only on clicks, never hears: a screen reader's user could not switch an app. Here both of the
// switch's actions are a click, as a person's is.
class ToggleAccessible : public QAccessibleWidget {
public:
    explicit ToggleAccessible(Toggle* toggle) : QAccessibleWidget(toggle, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isOn();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (toggle()->isEnabled()) names << toggleAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (!toggle()->isEnabled()) return;
        if (action == toggleAction() || action == pressAction())
            toggle()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    Toggle* toggle() const { return static_cast<Toggle*>(widget()); }
};

QAccessibleInterface* toggleInterface(const QString&, QObject* object) {
    auto* toggle = dynamic_cast<Toggle*>(object);
    return toggle ? new ToggleAccessible(toggle) : nullptr;
}

}  // namespace

QColor tertiaryLabel(const QWidget* in) {
    QColor colour = Look::label(in);
    colour.setAlphaF(0.26f);
    return colour;
}

Toggle::Toggle(QWidget* parent) : QAbstractButton(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(toggleInterface);
        return true;
    }();
    (void)installed;
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void Toggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    QColor fill = isChecked() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid);
    if (!isEnabled()) fill.setAlphaF(0.45f);
    QPainterPath path;
    path.addRoundedRect(track, radius, radius);
    painter.fillPath(path, fill);
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(235, 235, 235));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

Dot::Dot(QWidget* parent) : QWidget(parent), colour_(tertiaryLabel(parent)) { setFixedSize(8, 8); }

void Dot::setColour(const QColor& colour) {
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void Dot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(QRectF(rect()));
}

}  // namespace ulv::marrowick
