// A row of key caps for a modifier set, which bob as if pressed while the row is in a window, unless
// the desktop asks for less motion. Tour cards show it.
#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace ulv {

// One cap: a rounded key with the modifier's name, drawn lifted by up to `liftPoints`.
class KeyCap : public QWidget {
public:
    static constexpr int capWidth = 50;
    static constexpr int capHeight = 46;
    static constexpr double liftPoints = 3;

    KeyCap(QString name, QColor border, QWidget* parent);

    const QString& name() const { return name_; }
    double lifted() const { return lifted_; }
    void setLifted(double points);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QColor border_;
    double lifted_ = 0;
};

class KeyCapsView : public QWidget {
public:
    // Main thread only. One cap for each modifier of the suite bits, in the fixed order.
    KeyCapsView(int modifiers, QColor border, QWidget* parent = nullptr);

    std::vector<KeyCap*> caps() const { return caps_; }
    // Whether the caps move now.
    bool isAnimating() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::vector<KeyCap*> caps_;
    std::vector<QVariantAnimation*> presses_;
};

}  // namespace ulv
