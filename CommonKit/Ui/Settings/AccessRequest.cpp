// Building, showing, answering and replacing the permission panel.
#include "CommonKit/Ui/Settings/AccessRequest.h"

#include "CommonKit/Desktop/Activation.h"
#include "CommonKit/Life/Log.h"
#include "Platform/MainLoop/MainThread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace ulv {

namespace {

AccessRequest* currentRequest = nullptr;
bool watchingQuit = false;

constexpr int iconSide = 64;
constexpr int narrowest = 300;  // the text column's width without a wider accessory

void closeCurrentForQuit();

// Sees the application's quit event before the toolkit acts on it.
class QuitWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit) closeCurrentForQuit();
        return false;
    }
};

}  // namespace

// A window without a title bar, moved by dragging its background, that reports its closing.
class AccessRequest::Panel : public QWidget {
public:
    explicit Panel(AccessRequest& owner) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), owner_(owner) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted()) owner_.windowWillClose();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && windowHandle()) windowHandle()->startSystemMove();
        QWidget::mousePressEvent(event);
    }

private:
    AccessRequest& owner_;
};

AccessRequest::AccessRequest(const std::string& app, const std::string& line, QWidget* accessory,
                             const std::string& allowTitle, const std::string& notNowTitle,
                             std::function<void()> onAllow, std::function<void()> onNotNow)
    : panel_(std::make_unique<Panel>(*this)), onAllow_(std::move(onAllow)), onNotNow_(std::move(onNotNow)) {
    QWidget& p = *panel_;
    p.setWindowTitle(QString::fromStdString(app));
    p.setWindowRole(QString::fromUtf8(identifier.data(), static_cast<qsizetype>(identifier.size())));
    p.setAccessibleName(QString::fromStdString(app + ": " + line));
    p.setAttribute(Qt::WA_DeleteOnClose, false);

    auto* icon = new QLabel;
    const QIcon appIcon = QApplication::windowIcon();
    if (!appIcon.isNull()) icon->setPixmap(appIcon.pixmap(iconSide, iconSide));
    icon->setFixedSize(iconSide, iconSide);
    icon->setScaledContents(true);
    icon->setAccessibleName(QString());
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The accessory's fitting width: what it asks for, and never less than it must have.
    const int width =
        std::max(narrowest, accessory ? accessory->sizeHint().expandedTo(accessory->minimumSize()).width() : 0);

    label_ = new QLabel(QString::fromStdString(line));
    label_->setWordWrap(true);
    QFont bold = QApplication::font();
    bold.setBold(true);
    label_->setFont(bold);
    label_->setFixedWidth(width);
    label_->setTextInteractionFlags(Qt::NoTextInteraction);

    column_ = new QWidget;
    auto* columnLayout = new QVBoxLayout(column_);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(12);
    columnLayout->addWidget(label_, 0, Qt::AlignLeft);
    if (accessory) columnLayout->addWidget(accessory, 0, Qt::AlignLeft);
    column_->setFixedWidth(width);

    auto* topRow = new QHBoxLayout;
    topRow->setSpacing(16);
    topRow->addWidget(icon, 0, Qt::AlignTop);
    topRow->addWidget(column_, 0, Qt::AlignTop);

    allow_ = new QPushButton(QString::fromStdString(allowTitle));
    notNow_ = new QPushButton(QString::fromStdString(notNowTitle));
    allow_->setShortcut(QKeySequence(Qt::Key_Return));
    notNow_->setShortcut(QKeySequence(Qt::Key_Escape));
    allow_->setDefault(true);
    for (QPushButton* b : {allow_, notNow_}) b->setMinimumWidth(80);
    QObject::connect(allow_, &QPushButton::clicked, this, [this] { allowPressed(); });
    QObject::connect(notNow_, &QPushButton::clicked, this, [this] { notNowPressed(); });

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(12);
    buttonRow->addStretch(1);
    buttonRow->addWidget(notNow_);
    buttonRow->addWidget(allow_);

    auto* content = new QVBoxLayout(&p);
    content->setContentsMargins(20, 20, 20, 20);
    content->setSpacing(20);
    content->addLayout(topRow);
    content->addLayout(buttonRow);
    p.adjustSize();
    p.setFixedSize(p.sizeHint());
    allow_->setFocus();
}

AccessRequest::~AccessRequest() = default;

QWidget& AccessRequest::panel() const { return *panel_; }

void AccessRequest::show(const std::string& app, const std::string& line, QWidget* accessory,
                         const std::string& allowTitle, const std::string& notNowTitle, std::function<void()> onAllow,
                         std::function<void()> onNotNow) {
    MainThread::assertOn();
    if (!watchingQuit) {
        watchingQuit = true;
        // The toolkit closes every window as the app quits, before it says it is about to quit:
        // the panel is closed by its app at the quit's first sign, so that closing is no answer.
        qApp->installEventFilter(new QuitWatch(qApp));
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { closeCurrentForQuit(); });
    }
    if (currentRequest) currentRequest->closeByItsApp();

    auto* request = new AccessRequest(app, line, accessory, allowTitle, notNowTitle, std::move(onAllow),
                                      std::move(onNotNow));
    currentRequest = request;
    log(LogMessage("line shown: ", line));
    QWidget& p = request->panel();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        p.move(area.center() - QPoint(p.width() / 2, p.height() / 2));
    }
    p.show();
    Activation::bringForward();
    p.raise();
    p.activateWindow();
}

bool AccessRequest::isShowing() { return currentRequest != nullptr; }

AccessRequest* AccessRequest::current() { return currentRequest; }

void AccessRequest::bringForward() {
    MainThread::assertOn();
    if (!currentRequest) return;
    Activation::bringForward();
    currentRequest->panel().raise();
    currentRequest->panel().activateWindow();
}

void AccessRequest::allowPressed() {
    MainThread::assertOn();
    if (!answering_.pressed(RequestAnswer::Answer::allow)) return;
    panel_->close();
    if (onAllow_) onAllow_();
}

void AccessRequest::notNowPressed() {
    MainThread::assertOn();
    if (!answering_.pressed(RequestAnswer::Answer::notNow)) return;
    panel_->close();
    if (onNotNow_) onNotNow_();
}

namespace {

void closeCurrentForQuit() {
    MainThread::assertOn();
    if (auto* request = AccessRequest::current()) request->closeByItsApp();
}

}  // namespace

void AccessRequest::closeByItsApp() {
    answering_.closedByItsApp();
    panel_->close();
}

void AccessRequest::windowWillClose() {
    MainThread::assertOn();
    if (answering_.windowClosed() && onNotNow_) onNotNow_();
    if (currentRequest == this) {
        currentRequest = nullptr;
        // Released once the closing that called us has unwound.
        deleteLater();
    }
}

}  // namespace ulv
