// Opening, answering for and closing the tours' practice window.
#include "MarrowickKit/HubTour/TourPractice.h"

#include "CommonCore/Protocol/ControlProtocol.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Life/Log.h"
#include "CommonKit/Notices/NoticePosters.h"
#include "CommonKit/Ui/Look.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/MainLoop/ProcessEndSource.h"
#include "Platform/Processes/Processes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <limits>

namespace ulv::marrowick {

void PracticeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // The shapes are placed from the bottom, as the window's layout was drawn.
    const auto shape = [&](QColor colour, double x, double y, double w, double h) {
        colour.setAlphaF(0.75f);
        QPainterPath path;
        path.addRoundedRect(QRectF(x, height() - y - h, w, h), 18, 18);
        painter.fillPath(path, colour);
    };
    shape(QColor(255, 45, 85), 28, 92, 90, 90);
    shape(QColor(255, 204, 0), 140, 110, 110, 70);
    shape(QColor(48, 176, 199), 270, 96, 80, 80);
    painter.setFont(Look::font(13));
    painter.setPen(Look::secondaryLabel(this));
    const QString text = QString::fromUtf8(line);
    const int textWidth = painter.fontMetrics().horizontalAdvance(text);
    painter.drawText(QPointF((width() - textWidth) * 0.5, height() - 40), text);
}

TourPractice::Seams TourPractice::Seams::live() {
    // A process may ask when it runs from a bundle of one of the suite's apps and passes the peer check.
    auto posters = std::make_shared<NoticePosters>(NoticePosters::Seams::live([](const SuitePeer::Token& poster) {
        return NoticePosters::problemOf(poster, [](std::int32_t pid) -> std::optional<std::string> {
            const auto app = Processes::runningApp(pid);
            if (!app || !app->bundleIdentifier || !Suite::reading(*app->bundleIdentifier)) return std::nullopt;
            return app->bundleIdentifier;
        });
    }));
    return Seams{
        .hear =
            [](const std::string& name, NotificationCenter::Handler handler) {
                return NotificationCenter::distributed().onMain(name, std::nullopt, std::move(handler));
            },
        .post =
            [](const std::string& name, const Plist::Dictionary& userInfo) {
                NotificationCenter::distributed().post(Notification{name, std::nullopt, Plist(userInfo)});
            },
        .weigh =
            [posters](const std::optional<std::string>& sender, std::function<void(const std::optional<std::string>&)> then) {
                posters->weigh(sender, std::move(then));
            },
        .watchEnd =
            [](std::int32_t pid, std::function<void()> ended) {
                auto source = std::make_shared<ProcessEndSource>(pid, std::move(ended));
                return Subscription([source] { source->stop(); });
            },
        .say = [](const LogMessage& message) { ulv::log(message); },
    };
}

TourPractice::TourPractice(Seams seams, std::string hub) : seams_(std::move(seams)), hub_(std::move(hub)) {}

TourPractice::~TourPractice() {
    if (window_) delete window_.data();
}

void TourPractice::listen() {
    MainThread::assertOn();
    const auto weak = self_.weak();
    hearing_.push_back(seams_.hear(ControlProtocol::Tour::practiceChannel(hub_), [weak](const Notification& notice) {
        if (auto* self = weak.lock()) self->asked(notice);
    }));
    hearing_.push_back(seams_.hear(ControlProtocol::Tour::practiceCloseChannel(hub_), [weak](const Notification& notice) {
        if (auto* self = weak.lock()) self->closeAsked(notice);
    }));
}

std::optional<std::int32_t> TourPractice::requestedPid(const std::optional<Plist>& userInfo) {
    const Plist::Dictionary* info = userInfo ? userInfo->asDictionary() : nullptr;
    if (!info) return std::nullopt;
    const auto found = info->find(std::string(ControlProtocol::Tour::pid));
    if (found == info->end()) return std::nullopt;
    const PlistInteger* integer = found->second.asInteger();
    const auto pid = integer ? integer->asSigned() : std::nullopt;
    if (!pid || *pid <= 0 || *pid > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(*pid);
}

void TourPractice::asked(const Notification& notice) {
    MainThread::assertOn();
    const auto pid = requestedPid(notice.userInfo);
    if (!pid) return;
    seams_.weigh(notice.sender, [weak = self_.weak(), pid = *pid](const std::optional<std::string>& problem) {
        auto* self = weak.lock();
        if (!self) return;
        if (problem) {
            self->seams_.say(LogMessage("tour: practice window refused for pid ", static_cast<std::int64_t>(pid), ": ",
                                        *problem));
            return;
        }
        self->practiceFor(pid);
    });
}

void TourPractice::closeAsked(const Notification& notice) {
    MainThread::assertOn();
    const auto pid = requestedPid(notice.userInfo);
    if (!pid || pid != owner_) return;
    seams_.weigh(notice.sender, [weak = self_.weak(), pid = *pid](const std::optional<std::string>& problem) {
        auto* self = weak.lock();
        if (self && !problem && self->owner_ == pid) self->close();
    });
}

std::uint32_t TourPractice::numberOf(QWidget& window) { return static_cast<std::uint32_t>(window.winId()); }

void TourPractice::practiceFor(std::int32_t pid) {
    if (owner_ != pid) {
        seams_.say(LogMessage("tour: practice window opened for pid ", static_cast<std::int64_t>(pid)));
        owner_ = pid;
        ownerEnd_ = seams_.watchEnd(pid, [weak = self_.weak(), pid] {
            auto* self = weak.lock();
            if (self && self->owner_ == pid) self->close();
        });
    }
    if (!window_) {
        auto* made = new PracticeView(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        made->setWindowTitle(QString::fromUtf8(title));
        const QString identifier = QString::fromUtf8(ControlProtocol::Tour::practiceWindowIdentifier.data(),
                                                     static_cast<qsizetype>(ControlProtocol::Tour::practiceWindowIdentifier.size()));
        made->setObjectName(identifier);
        made->setWindowRole(identifier);
        made->setAccessibleName(QString::fromUtf8(title));
        made->resize(width, height);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect visible = screen->availableGeometry();
            made->move(visible.x() + static_cast<int>(0.12 * visible.width()), visible.center().y() - height / 2);
        }
        window_ = made;
    }
    window_->show();
    window_->raise();
    Plist::Dictionary answer{{std::string(ControlProtocol::Tour::pid), Plist(static_cast<long long>(pid))},
                             {std::string(ControlProtocol::Tour::window), Plist(static_cast<long long>(numberOf(*window_)))}};
    seams_.post(ControlProtocol::Tour::practiceAnswerChannel(hub_), answer);
}

void TourPractice::close() {
    ownerEnd_.cancel();
    owner_.reset();
    if (window_) {
        window_->close();
        window_->deleteLater();
    }
    window_ = nullptr;
}

}  // namespace ulv::marrowick
