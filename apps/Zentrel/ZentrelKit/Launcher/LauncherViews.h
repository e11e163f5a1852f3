// The launcher's windows and views: the panel with its field and rows, one row per result, and the
// ghost, the outline over the box that every click passes through.
#pragma once

#include "ZentrelCore/Catalogue/AppEntry.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace ulv::zentrel {

class Launcher;

class ResultRow : public QWidget {
public:
    ResultRow(const AppEntry& entry, const QIcon& icon, int width, QWidget* parent);

    std::function<void()> onClick;
    bool isSelected = false;
    QLabel* label = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class LauncherPanel : public QWidget {
public:
    explicit LauncherPanel(Launcher& launcher);
    ~LauncherPanel() override;

    QLineEdit* field() const { return field_; }
    const std::vector<ResultRow*>& rows() const { return rows_; }
    void showRows(const std::vector<AppEntry>& results, double rowWidth);
    void markRow(int selected);
    // Shows it, takes the focus and the keyboard, and selects the field's text.
    void present();
    void dismiss();
    void forgetPress() { pressedAt_.reset(); }
    // Whether it shows and its keyboard grab has been taken.
    bool holdsKeyboard() const { return isVisible() && !grabbing_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool keyPressed(QKeyEvent* event);
    QIcon iconFor(const AppEntry& entry);

    Launcher& launcher_;
    QLineEdit* field_;
    QWidget* rowBox_;
    QVBoxLayout* rowStack_;
    std::vector<ResultRow*> rows_;
    std::map<std::string, QIcon> icons_;  // by the entry's path
    QTimer grabbing_;
    bool blends_ = false;
    bool wasActive_ = false;
    std::optional<QPoint> pressedAt_;
};

class GhostPanel : public QWidget {
public:
    GhostPanel();
    void place(const QRect& box);
    void present();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool blends_ = false;
};

}  // namespace ulv::zentrel
