// The notice's panel: a rounded back stroked in orange, the two centred lines, and the round close
// button in the corner. Where a compositing manager blends, the panel is translucent and fades; where
// none does, it is shaped to its rounded back and simply goes at the end of its fade.
#include "ZentrelKit/Notice/BoxNotice.h"

#include "ZentrelKit/Paint/Clearing.h"
#include "CommonKit/Desktop/Screens.h"
#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/Timer.h"
#include "Platform/Ui/Screen.h"
#include "Platform/Ui/UiWindow.h"
#include "ZentrelCore/Notice/BoxFailure.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace ulv::zentrel {

namespace {

constexpr int closeSize = 14;
constexpr int closeInset = 8;
constexpr double backRadius = 10;

QFont weighted(int size, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

QRectF inset(const QRectF& r, double by) { return r.adjusted(by, by, -by, -by); }

class CloseButton : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(closeSize, closeSize);
        setAccessibleName(QStringLiteral("Close"));
        setToolTip(QStringLiteral("Close"));
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_Hover);
    }

    bool over = false;
    bool pressedDown = false;

protected:
    void enterEvent(QEnterEvent*) override {
        over = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        over = false;
        update();
    }
    void mousePressEvent(QMouseEvent* event) override {
        pressedDown = true;
        update();
        QAbstractButton::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        pressedDown = false;
        update();
        QAbstractButton::mouseReleaseEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = inset(QRectF(rect()), 1);
        QColor fill = QColor::fromRgbF(1.0f, 0.37f, 0.34f, 1.0f);
        if (pressedDown) fill = QColor::fromRgbF(fill.redF() * 0.75f, fill.greenF() * 0.75f, fill.blueF() * 0.75f, 1.0f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(circle);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgbF(0.85f, 0.25f, 0.22f, 1.0f), 0.5));
        p.drawEllipse(inset(circle, 0.25));
        if (!over) return;
        const double d = circle.width() / 5;
        const QPointF c = circle.center();
        QPen cross(QColor::fromRgbF(0.3f, 0.0f, 0.0f, 0.85f), 1.2);
        cross.setCapStyle(Qt::RoundCap);
        p.setPen(cross);
        p.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
        p.drawLine(QPointF(c.x() - d, c.y() + d), QPointF(c.x() + d, c.y() - d));
    }
};

// The rectangle the notice stays within: the visible frame of the first screen the box meets, else of
// the first screen, else the box itself.
Rect within(const Rect& box) {
    const std::vector<Screens::Screen> screens = Screens::screens();
    if (screens.empty()) return box;
    const Rect cocoaBox = Screens::cocoa(box);
    for (const Screens::Screen& s : screens)
        if (s.frame.intersects(cocoaBox)) return Screens::usableArea(s);
    return Screens::usableArea(screens.front());
}

}  // namespace

class NoticePanel : public QWidget {
public:
    NoticePanel(BoxNotice& owner, const std::string& title, const std::string& reason, const Rect& box)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
          owner_(owner.self_.weak()), blends_(UiScreen::compositorRuns()) {
        MainThread::assertOn();
        setAttribute(Qt::WA_ShowWithoutActivating);
        if (blends_) setAttribute(Qt::WA_TranslucentBackground);
        setWindowRole(QStringLiteral("zentrel.notice"));
        setWindowTitle(QString::fromStdString(title));

        const double textWidth = std::max(box.width(), BoxNoticeSize::leastWidth) - 2 * BoxNoticeSize::margin;
        auto* titleLabel = new QLabel(this);
        auto* reasonLabel = new QLabel(this);
        // Names come from other programs' entries and titles: shown as they are, never as markup.
        for (QLabel* l : {titleLabel, reasonLabel}) {
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            l->setFixedWidth(int(std::floor(textWidth)));
        }
        titleLabel->setText(QString::fromStdString(title));
        titleLabel->setFont(weighted(15, QFont::DemiBold));
        reasonLabel->setText(QString::fromStdString(reason));
        reasonLabel->setFont(weighted(13, QFont::Normal));
        QPalette secondary = reasonLabel->palette();
        QColor grey = secondary.color(QPalette::WindowText);
        grey.setAlphaF(0.65f);
        secondary.setColor(QPalette::WindowText, grey);
        reasonLabel->setPalette(secondary);
        const int titleHeight = titleLabel->heightForWidth(titleLabel->width());
        const int reasonHeight = reasonLabel->heightForWidth(reasonLabel->width());
        titleLabel->setFixedHeight(titleHeight);
        reasonLabel->setFixedHeight(reasonHeight);
        const double wordsHeight = titleHeight + BoxNoticeSize::spacing + reasonHeight;

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(int(BoxNoticeSize::spacing));
        layout->addStretch();
        layout->addWidget(titleLabel, 0, Qt::AlignHCenter);
        layout->addWidget(reasonLabel, 0, Qt::AlignHCenter);
        layout->addStretch();

        auto* close = new CloseButton(this);
        close->move(closeInset, closeInset);
        QObject::connect(close, &QAbstractButton::clicked, this, [this] {
            if (BoxNotice* n = owner_.lock()) n->closed(this, true);
        });

        const Rect frame = BoxNoticeSize::frame(box, wordsHeight, within(box));
        setGeometry(QRect(int(std::lround(frame.minX())), int(std::lround(frame.minY())), int(std::lround(frame.width())),
                          int(std::lround(frame.height()))));
        if (!blends_) {
            QPainterPath back;
            back.addRoundedRect(QRectF(rect()), backRadius, backRadius);
            setMask(QRegion(back.toFillPolygon().toPolygon()));
        }
    }

    void present() {
        UiWindow::skipTaskbarAndPager(static_cast<std::uint32_t>(winId()));
        show();
        raise();
        UiWindow::keepAboveAndOutOfTaskbars(static_cast<std::uint32_t>(winId()));
        timer_ = Timer::after(BoxNotice::stands, [this] { fade(); });
    }

    bool fading() const { return fade_ != nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        clearWhereBlending(p, rect(), blends_);
        QColor back = palette().color(QPalette::Window);
        back.setAlphaF(0.92f);
        QPainterPath path;
        path.addRoundedRect(inset(QRectF(rect()), 1), backRadius, backRadius);
        p.fillPath(path, back);
        p.strokePath(path, QPen(QColor(255, 149, 0), 2));
    }

private:
    void fade() {
        fade_ = new QVariantAnimation(this);
        fade_->setDuration(int(BoxNotice::fades * 1000));
        fade_->setStartValue(1.0);
        fade_->setEndValue(0.0);
        if (blends_)
            QObject::connect(fade_, &QVariantAnimation::valueChanged, this,
                             [this](const QVariant& v) { setWindowOpacity(v.toDouble()); });
        QObject::connect(fade_, &QVariantAnimation::finished, this, [this] {
            if (BoxNotice* n = owner_.lock()) n->closed(this, false);
        });
        fade_->start();
    }

    WeakSelf<BoxNotice>::Weak owner_;
    bool blends_;
    Subscription timer_;
    QVariantAnimation* fade_ = nullptr;
};

BoxNotice::BoxNotice() = default;

BoxNotice::~BoxNotice() {
    self_.drop();
    panels_.clear();
}

void BoxNotice::show(const std::string& title, const std::string& reason, const Rect& box) {
    MainThread::assertOn();
    panels_.push_back(std::make_unique<NoticePanel>(*this, title, reason, box));
    panels_.back()->present();
}

void BoxNotice::closeAll() {
    MainThread::assertOn();
    for (auto& p : panels_) p->hide();
    panels_.clear();
}

std::vector<QWidget*> BoxNotice::panels() const {
    std::vector<QWidget*> out;
    for (const auto& p : panels_) out.push_back(p.get());
    return out;
}

void BoxNotice::closed(NoticePanel* panel, bool byButton) {
    MainThread::assertOn();
    const auto it = std::find_if(panels_.begin(), panels_.end(), [&](const auto& p) { return p.get() == panel; });
    if (it == panels_.end()) return;
    std::unique_ptr<NoticePanel> gone = std::move(*it);
    panels_.erase(it);
    gone->hide();
    if (byButton) Log::write(LogMessage("the notice in the box was closed"));
    // The panel is inside one of its own signals: deleted once that has returned.
    gone.release()->deleteLater();
}

}  // namespace ulv::zentrel
