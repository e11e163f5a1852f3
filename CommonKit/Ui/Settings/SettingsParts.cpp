// Building settings pages and windows, fitting them to the screen and placing them at first show.
#include "CommonKit/Ui/Settings/SettingsParts.h"

#include "CommonCore/Geometry/Cascade.h"
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/Activation.h"
#include "CommonKit/Desktop/Tour.h"
#include "CommonKit/Desktop/WindowList.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Ui/Settings/AppBasics.h"
#include "CommonKit/Ui/HoverButton.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Tour/TourPlayer.h"
#include "Platform/MainLoop/MainThread.h"
#include "Platform/Processes/Processes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <unistd.h>

namespace ulv {

namespace SettingsParts {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// The windows show() has placed; held weakly, so a window that is gone drops out by itself.
std::vector<QPointer<QWidget>>& placed() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

bool wasPlaced(QWidget* window) {
    auto& all = placed();
    all.erase(std::remove_if(all.begin(), all.end(), [](const QPointer<QWidget>& w) { return w.isNull(); }), all.end());
    return std::any_of(all.begin(), all.end(), [&](const QPointer<QWidget>& w) { return w == window; });
}

// A plain view whose views stand in a row or a column `spacing` apart, without margins.
template <class Layout>
std::pair<QWidget*, Layout*> stack(int spacing) {
    auto* view = new QWidget;
    auto* layout = new Layout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return {view, layout};
}

// A label that wraps at `width`, and is no wider than its text when the text is shorter.
void wrapAt(QLabel* label, int width) {
    label->setWordWrap(true);
    const int natural = QFontMetrics(label->font()).horizontalAdvance(label->text()) + 2;
    label->setFixedWidth(std::min(natural, width));
    label->setMinimumHeight(label->heightForWidth(label->width()));
}

QLabel* label(const std::string& text, const QFont& font) {
    auto* l = new QLabel(q(text));
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The icon as a person sees it beside the name: at most 64 pixels on its longer side.
QLabel* iconView(const QImage& icon) {
    auto* view = new QLabel;
    QPixmap pixmap = QPixmap::fromImage(icon);
    const qreal ratio = pixmap.devicePixelRatio();
    if (pixmap.width() / ratio > 64 || pixmap.height() / ratio > 64)
        pixmap = pixmap.scaled(QSize(64, 64) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    view->setPixmap(pixmap);
    view->setAlignment(Qt::AlignTop);
    return view;
}

std::optional<QImage> applicationIcon() {
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) return std::nullopt;
    QImage image = icon.pixmap(QSize(64, 64)).toImage();
    if (image.isNull()) return std::nullopt;
    return image;
}

// The link of a header that runs the tour link.
QPushButton* showMeButton(std::shared_ptr<Tour> tour) {
    auto* button = new HoverButton(HoverButton::Style::link);
    button->setLinkTitle("Show Me");
    auto* link = new TourLink(std::move(tour), button);
    QObject::connect(button, &QPushButton::clicked, link, [link] { link->play(); });
    return button;
}

// The other suite apps' ordinary windows on screen: what a newly shown window should not cover.
std::vector<Rect> otherSuiteWindows() {
    std::vector<Rect> avoid;
    const pid_t own = ::getpid();
    for (const ListedWindow& w : WindowList::onScreen(false)) {
        if (w.pid == own || w.layer != 0) continue;
        auto app = Processes::runningApp(w.pid);
        if (!app || !Suite::reading(app->bundleIdentifier)) continue;
        avoid.push_back(w.bounds);
    }
    return avoid;
}

QRect usableArea(const QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

TallPage::TallPage(QWidget* page) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setWidget(page);
}

SettingsWindow::SettingsWindow() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(q(Suite::settingsTitle(AppInfo::name())));
    const QString identifier = QString::fromUtf8(Suite::settingsWindowIdentifier.data(),
                                                 static_cast<qsizetype>(Suite::settingsWindowIdentifier.size()));
    setWindowRole(identifier);
    setObjectName(identifier);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QWidget* SettingsWindow::replaceContent(QWidget* content) {
    QWidget* previous = content_;
    if (previous) {
        layout()->removeWidget(previous);
        previous->setParent(nullptr);
    }
    content_ = content;
    if (content_) layout()->addWidget(content_);
    return previous;
}

QWidget* header(std::optional<QImage> icon, const std::string& name, const std::optional<std::string>& about) {
    MainThread::assertOn();
    if (!icon) icon = applicationIcon();

    QLabel* nameLabel = label(name, Look::font(20, true));
    QLabel* version = label("Version " + AppInfo::version(), Look::regular());
    Look::colour(version, Look::secondaryLabel());

    auto [titleRow, titleLayout] = stack<QHBoxLayout>(12);
    titleLayout->addWidget(nameLabel, 0, Qt::AlignBaseline);
    if (Tour::mine) titleLayout->addWidget(showMeButton(Tour::mine), 0, Qt::AlignBaseline);
    titleLayout->addStretch(1);

    auto [column, columnLayout] = stack<QVBoxLayout>(2);
    columnLayout->addWidget(titleRow, 0, Qt::AlignLeft);
    columnLayout->addWidget(version, 0, Qt::AlignLeft);

    auto [top, topLayout] = stack<QHBoxLayout>(12);
    if (icon) topLayout->addWidget(iconView(*icon), 0, Qt::AlignVCenter);
    topLayout->addWidget(column, 0, Qt::AlignVCenter);
    topLayout->addStretch(1);
    if (!about) return top;

    QLabel* aboutLabel = label(*about, Look::regular());
    wrapAt(aboutLabel, textWidth);
    auto [whole, wholeLayout] = stack<QVBoxLayout>(10);
    wholeLayout->addWidget(top, 0, Qt::AlignLeft);
    wholeLayout->addWidget(aboutLabel, 0, Qt::AlignLeft);
    return whole;
}

QLabel* heading(const std::string& text) {
    MainThread::assertOn();
    return label(text, Look::font(Look::regularSize, true));
}

void style(QLabel* note, const QColor& colour, int width) {
    MainThread::assertOn();
    note->setFont(Look::small());
    Look::colour(note, colour);
    wrapAt(note, width);
}

QLabel* note(const std::string& text) {
    MainThread::assertOn();
    QLabel* l = label(text, Look::small());
    style(l, Look::secondaryLabel(), textWidth);
    return l;
}

QLabel* help(const std::string& text) { return note(text); }

QLabel* text(const std::string& text, int width) {
    MainThread::assertOn();
    QLabel* l = label(text, Look::regular());
    wrapAt(l, width);
    return l;
}

QWidget* rows(const std::vector<std::pair<std::optional<std::string>, QWidget*>>& rows) {
    MainThread::assertOn();
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(10);
    int row = 0;
    for (const auto& [text, control] : rows) {
        if (text) layout->addWidget(label(*text, Look::regular()), row, 0, Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(control, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++row;
    }
    return grid;
}

QWidget* group(const std::vector<QWidget*>& views, int spacing) {
    MainThread::assertOn();
    auto [group, layout] = stack<QVBoxLayout>(spacing);
    for (QWidget* view : views) layout->addWidget(view, 0, Qt::AlignLeft);
    return group;
}

QWidget* page(const std::vector<QWidget*>& views, int spacing, QWidget* tightAfter, int width) {
    MainThread::assertOn();
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(margin, 20, margin, 22);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (i > 0) layout->addSpacing(views[i - 1] == tightAfter ? 4 : spacing);
        layout->addWidget(views[i], 0, Qt::AlignLeft);
    }
    container->setFixedWidth(width);
    return container;
}

std::unique_ptr<SettingsWindow> window(QWidget* content) {
    MainThread::assertOn();
    auto made = std::make_unique<SettingsWindow>();
    if (content) {
        made->replaceContent(content);
        fit(made.get());
    }
    return made;
}

int titleBarHeight(const QWidget* window) {
    const int framed = window->frameGeometry().height() - window->geometry().height();
    if (framed > 0) return framed;
    return window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

void fit(SettingsWindow* window) {
    MainThread::assertOn();
    QWidget* content = window->content();
    if (!content) return;
    auto* tall = dynamic_cast<TallPage*>(content);
    QWidget* page = tall ? tall->page() : content;
    if (!page) page = content;

    if (page->layout()) page->layout()->activate();
    const QSize hint = page->sizeHint();
    const int w = std::max(hint.width(), page->minimumWidth());
    const int h = page->hasHeightForWidth() ? page->heightForWidth(w) : std::max(hint.height(), page->minimumHeight());

    std::optional<int> limit;
    const QRect usable = usableArea(window);
    if (!usable.isEmpty()) limit = usable.height() - titleBarHeight(window);

    int width = w;
    int height = h;
    if (limit && h > *limit) {
        if (!tall) {
            window->replaceContent(nullptr);
            tall = new TallPage(page);
            window->replaceContent(tall);
        }
        page->resize(w, h);
        height = *limit;
        // Qt's scroller takes room beside the page rather than floating over it.
        width = w + tall->verticalScrollBar()->sizeHint().width();
    } else if (tall && tall->page() == page) {
        window->replaceContent(nullptr);
        tall->takePage();
        delete tall;
        window->replaceContent(page);
    }

    if (window->size() != QSize(width, height)) {
        // Qt keeps a window's top-left corner when it resizes, so the top edge stays.
        window->setFixedSize(width, height);
        if (window->isVisible() && !usable.isEmpty()) {
            const QRect frame = window->frameGeometry();
            if (frame.bottom() > usable.bottom()) {
                const int top = std::max(usable.top(), usable.bottom() + 1 - frame.height());
                window->move(frame.left(), top);
            }
        }
    }
    window->update();
}

QPoint centred(QSize frame, const QRect& usable) {
    const int x = usable.left() + (usable.width() - frame.width()) / 2;
    const int free = std::max(0, usable.height() - frame.height());
    return QPoint(x, usable.top() + free / 3);
}

void show(SettingsWindow* window) {
    MainThread::assertOn();
    fit(window);
    if (!wasPlaced(window)) {
        placed().emplace_back(window);
        const QRect usable = usableArea(window);
        const QSize frameSize(window->width(), window->height() + titleBarHeight(window));
        QPoint corner = centred(frameSize, usable);
        const Rect frame(corner.x(), corner.y(), frameSize.width(), frameSize.height());
        const Rect within(usable.x(), usable.y(), usable.width(), usable.height());
        const Point placedAt = Cascade::place(frame, otherSuiteWindows(), within, cascadeLimit);
        // A window's position in Qt is its frame's top-left corner.
        window->move(static_cast<int>(placedAt.x), static_cast<int>(placedAt.y));
    }
    window->show();
    window->raise();
    window->activateWindow();
    Activation::bringForward();
}

AppBasics& basics(std::unique_ptr<AppBasics>& kept, QObject* owner, const std::unique_ptr<SettingsWindow>& window) {
    if (!kept) {
        kept = std::make_unique<AppBasics>();
        QPointer<QObject> alive(owner);
        kept->onResized = [alive, &window] {
            if (alive && window) fit(window.get());
        };
    }
    return *kept;
}

}  // namespace SettingsParts

TourLink::TourLink(std::shared_ptr<Tour> tour, QObject* parent) : QObject(parent), tour_(std::move(tour)) {}

void TourLink::play() {
    MainThread::assertOn();
    if (!tour_) return;
    if (auto* player = dynamic_cast<TourPlayer*>(tour_.get())) {
        player->playFromLink();
        return;
    }
    tour_->play();
}

}  // namespace ulv
