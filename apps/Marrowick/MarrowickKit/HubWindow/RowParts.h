// The two small controls of a hub window row that the toolkit has no form of: the on/off switch and
// the status dot.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

namespace ulv::marrowick {

// A small switch: a rounded track that fills with the accent colour when on, and a round knob.
class Toggle : public QAbstractButton {
public:
    explicit Toggle(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 18}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A filled 8-point circle in its colour.
class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {8, 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    const QColor& colour() const { return colour_; }
    void setColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// The faint label colour the off dot is drawn in.
QColor tertiaryLabel(const QWidget* in);

}  // namespace ulv::marrowick
