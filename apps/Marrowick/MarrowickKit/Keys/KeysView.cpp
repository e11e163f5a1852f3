// The view keeps every group and row view it made, so that a refill never drops a recorder the
// user is working with; only a row that is back to showing its keys may go with the list.
#include "MarrowickKit/Keys/KeysView.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/SystemShortcuts.h"
#include "CommonKit/Ui/Look.h"
#include "CommonKit/Ui/Recorders/HeldKeysRecorder.h"
#include "CommonKit/Ui/Recorders/HeldOrShortcutRecorder.h"
#include "CommonKit/Ui/Recorders/ShortcutRecorder.h"
#include "MarrowickKit/Views/HubViews.h"
#include "Platform/MainLoop/MainThread.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace ulv::marrowick {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QLabel* label(QFont font, const QColor& colour) {
    auto* made = new QLabel;
    made->setFont(font);
    Look::colour(made, colour);
    return made;
}

QHBoxLayout* rowOf(QWidget* in, int left, int top, int right, int bottom, int spacing) {
    auto* layout = new QHBoxLayout(in);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(spacing);
    return layout;
}

void fade(QWidget* view, double opacity) {
    auto* effect = dynamic_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (opacity >= 1) {
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// The warning triangle of a clash, filled, with the mark cut out.
QPixmap clashSign(int side, const QColor& colour) {
    const int density = 2;
    QPixmap sign(side * density, side * density);
    sign.fill(Qt::transparent);
    sign.setDevicePixelRatio(density);
    QPainter painter(&sign);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(side * 0.5, side * 0.08);
    triangle.lineTo(side * 0.97, side * 0.9);
    triangle.lineTo(side * 0.03, side * 0.9);
    triangle.closeSubpath();
    painter.fillPath(triangle, colour);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(QRectF(side * 0.45, side * 0.33, side * 0.1, side * 0.3), Qt::transparent);
    painter.drawEllipse(QPointF(side * 0.5, side * 0.75), side * 0.06, side * 0.06);
    return sign;
}

// The views of type T a layout holds, in their order.
template <class T>
std::vector<T*> viewsOf(const QLayout* layout) {
    std::vector<T*> views;
    for (int i = 0; i < layout->count(); ++i)
        if (auto* view = dynamic_cast<T*>(layout->itemAt(i)->widget()))
            views.push_back(view);
    return views;
}

// Takes out of the layout, and drops, every view the test does not keep.
template <class Key, class View, class Keeps>
void dropViews(std::map<Key, View*>& views, QBoxLayout* layout, Keeps keeps) {
    for (auto it = views.begin(); it != views.end();) {
        if (keeps(it->first, it->second)) {
            ++it;
            continue;
        }
        layout->removeWidget(it->second);
        it->second->hide();
        it->second->deleteLater();
        it = views.erase(it);
    }
}

bool darkAppearance(const QWidget* in) { return in->palette().color(QPalette::Window).lightness() < 128; }

}  // namespace

Pill::Pill(const KeysList::Tag& tag) : severity_(tag.severity) {
    auto* layout = rowOf(this, 5, 1, 5, 1, 0);
    QFont font = Look::small();
    font.setPixelSize(Look::smallSize - 1);
    font.setWeight(QFont::Medium);
    auto* title = label(font, textColour());
    title->setText(q(tag.title));
    layout->addWidget(title);
    setToolTip(q(tag.sentence));
    setAccessibleName(q(tag.title + ": " + tag.sentence));
}

QColor Pill::textColour() const {
    if (severity_ == SuiteKeys::Severity::clash)
        return Look::orange();
    return darkAppearance(this) ? QColor::fromRgbF(0.9f, 0.78f, 0.42f) : QColor::fromRgbF(0.55f, 0.43f, 0.05f);
}

QColor Pill::ground() const {
    QColor colour = severity_ == SuiteKeys::Severity::clash ? Look::orange() : QColor(255, 204, 0);
    colour.setAlphaF(severity_ == SuiteKeys::Severity::clash ? 0.16f : 0.18f);
    return colour;
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(shape, ground());
}

KeysRowView::KeysRowView(const SuiteKeys::Entry& entry, KeysActions actions, int width)
    : key_{entry.app, entry.id}, kind_(entry.kind), entry_(entry), width_(width), actions_(std::move(actions)) {
    setObjectName(q("keys:" + entry.app + ":" + entry.id));
    setFixedWidth(width);
    // As high as its content, whatever room the list has.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* lineBox = new QWidget;
    rowOf(lineBox, 14, 0, 14, 0, 0)->addWidget(line_ = new Hairline);
    column->addWidget(lineBox);

    auto* main = new QWidget;
    auto* mainRow = rowOf(main, 14, 7, 14, 7, 12);
    auto* top = new QWidget;
    auto* topRow = rowOf(top, 0, 0, 0, 0, 6);
    what_ = label(Look::regular(), Look::label());
    // What a shortcut does is read whole: a description longer than the room beside the keys goes on
    // to a second line instead of being cut.
    what_->setWordWrap(true);
    what_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    what_->setMinimumWidth(40);
    tags_ = new QWidget;
    tagsStack_ = rowOf(tags_, 0, 0, 0, 0, 4);
    topRow->addWidget(what_, 1);
    topRow->addWidget(tags_);
    mainRow->addWidget(top, 1);
    how_ = label(Look::small(), Look::secondaryLabel());
    how_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    how_->setFixedWidth(90);
    mainRow->addWidget(how_);
    holder_ = new QWidget;
    holder_->setFixedWidth(180);
    auto* holding = rowOf(holder_, 0, 0, 0, 0, 0);
    fixed_ = label(Look::regular(), Look::label());
    fixed_->setAlignment(Qt::AlignCenter);
    fixed_->setFixedWidth(180);
    fixed_->hide();
    holding->addWidget(fixed_);
    mainRow->addWidget(holder_);
    column->addWidget(main);

    outcomeBox_ = new QWidget;
    outcomeLabel_ = label(Look::small(), Look::secondaryLabel());
    outcomeLabel_->setWordWrap(true);
    outcomeLabel_->setFixedWidth(width - 28);
    rowOf(outcomeBox_, 14, 0, 14, 7, 0)->addWidget(outcomeLabel_);
    outcomeBox_->hide();
    column->addWidget(outcomeBox_);
}

bool KeysRowView::isBusy() const { return recorder_ && recorder_->phase().is != KeysRecorder::Phase::Case::showing; }

void KeysRowView::setShowsLine(bool shows) {
    showsLine_ = shows;
    line_->parentWidget()->setVisible(shows);
}

void KeysRowView::update(const KeysList::Row& listed, KeysList::State state) {
    MainThread::assertOn();
    if (isBusy())
        return;
    entry_ = listed.entry;
    what_->setText(q(entry_.what + (entry_.on ? "" : " (off)")));
    how_->setText(q(listed.how));
    if (listed.changeable) {
        if (!recorder_)
            makeRecorder();
        fixed_->hide();
        recorder_->setAccessibilityName(listed.name());
        recorder_->setAccessibleDescription(q(listed.tagsSpoken().value_or("")));
        recorder_->refresh();
    } else {
        if (recorder_) {
            recorder_->hide();
            recorder_->deleteLater();
            recorder_ = nullptr;
        }
        fixed_->show();
        fixed_->setText(q(entry_.display()));
        fixed_->setAccessibleName(q(listed.spoken(state)));
    }
    const double opacity = listed.dimmed ? 0.45 : 1;
    for (QWidget* view : {static_cast<QWidget*>(what_), static_cast<QWidget*>(how_), static_cast<QWidget*>(fixed_), tags_})
        fade(view, opacity);
    if (listed.tags != shownTags_ || tagsStack_->count() != static_cast<int>(listed.tags.size())) {
        while (auto* item = tagsStack_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // Shown at once: a child added to a shown view stays hidden until shown, and its layout
        // would leave it out of the row's size.
        for (const auto& tag : listed.tags) {
            auto* pill = new Pill(tag);
            tagsStack_->addWidget(pill);
            pill->show();
        }
    }
    shownTags_ = listed.tags;
    showOutcome();
}

std::vector<Pill*> KeysRowView::pills() const { return viewsOf<Pill>(tagsStack_); }

void KeysRowView::makeRecorder() {
    QPointer<KeysRowView> self(this);
    const auto shortcutKeys = [self] {
        if (!self)
            return SuiteKeys::Keys();
        return SuiteKeys::Keys(self->entry_.modifiers & 15, self->entry_.keyCode, self->entry_.label);
    };
    const auto commit = [self](const SuiteKeys::Keys& keys, KeysRecorder::Reply reply) {
        if (!self || !self->actions_.setKeys)
            return reply("App not found.");
        self->actions_.setKeys(keys, self->key_, std::move(reply));
    };
    const auto never = [](const SuiteKeys::Keys&) -> std::optional<std::string> { return std::nullopt; };
    KeysRecorder* made = nullptr;
    if (entry_.either)
        made = new HeldOrShortcutRecorder(entry_.id, entry_.what, entry_.app, 180, false, shortcutKeys, never, commit);
    else if (kind_ == SuiteKeys::Kind::shortcut)
        made = new ShortcutRecorder(entry_.id, entry_.what, entry_.app, 180, shortcutKeys, never, commit);
    else
        made = new HeldKeysRecorder(
            entry_.id, entry_.what, kind_, entry_.app, 180, std::string(),
            [self] { return self ? self->entry_.modifiers : 0; }, [](int) -> std::optional<std::string> { return std::nullopt; },
            [commit](int modifiers, KeysRecorder::Reply reply) {
                commit(SuiteKeys::Keys(modifiers & 15), std::move(reply));
            });
    made->setShowsNames(false);
    made->answerTimeout = 4;
    made->noAnswer = "No response from " + Suite::name(entry_.app) + ".";
    made->warningFor = [self](const SuiteKeys::Entry& proposed) -> std::optional<std::string> {
        if (!self || !self->actions_.warning)
            return std::nullopt;
        SuiteKeys::Entry judged = proposed;
        if (self->kind_ == SuiteKeys::Kind::click && !judged.keyCode)
            judged.kind = SuiteKeys::Kind::click;
        const auto system = judged.kind == SuiteKeys::Kind::shortcut ? SystemShortcuts::current()
                                                                       : std::vector<SuiteKeys::SystemShortcut>{};
        return self->actions_.warning(judged, system);
    };
    made->willBegin = [self] {
        if (!self)
            return;
        self->outcome_.reset();
        self->showOutcome();
    };
    made->onOutcome = [self](const KeysRecorderOutcome& outcome) {
        if (!self)
            return;
        if (outcome.is == KeysRecorderOutcome::Case::refused && outcome.text)
            self->outcome_ = Outcome{*outcome.text, true};
        else if (outcome.is == KeysRecorderOutcome::Case::saved)
            self->outcome_ = outcome.text ? std::optional(Outcome{*outcome.text, false}) : std::nullopt;
        self->showOutcome();
    };
    holder_->layout()->addWidget(made);
    made->show();
    recorder_ = made;
}

void KeysRowView::showOutcome() {
    const auto hide = [this] {
        outcomeLabel_->clear();
        Look::colour(outcomeLabel_, Look::secondaryLabel());
        outcomeBox_->hide();
    };
    if (!outcome_)
        return hide();
    if (outcome_->isProblem) {
        outcomeLabel_->setText(q(outcome_->text));
        Look::colour(outcomeLabel_, Look::orange());
        outcomeBox_->show();
        return;
    }
    // A warning that only repeats what the tags say is kept back.
    std::string left = outcome_->text;
    for (const auto& tag : shownTags_) {
        std::size_t start = 0;
        while (start <= tag.sentence.size()) {
            const std::size_t end = tag.sentence.find(". ", start);
            const std::string piece = tag.sentence.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!piece.empty())
                for (std::size_t at = left.find(piece); at != std::string::npos; at = left.find(piece))
                    left.erase(at, piece.size());
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
    }
    const auto trimmed = [](char c) { return c == ' ' || c == '.'; };
    while (!left.empty() && trimmed(left.front()))
        left.erase(left.begin());
    while (!left.empty() && trimmed(left.back()))
        left.pop_back();
    if (left.empty())
        return hide();
    outcomeLabel_->setText(q(outcome_->text));
    Look::colour(outcomeLabel_, Look::secondaryLabel());
    outcomeBox_->show();
}

std::optional<std::string> KeysRowView::shownOutcome() const {
    if (outcomeBox_->isHidden())
        return std::nullopt;
    return outcomeLabel_->text().toStdString();
}

KeysGroupView::KeysGroupView(const ManagedApp& app, KeysActions actions, int width)
    : app_(app), width_(width), actions_(std::move(actions)) {
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(q(app.name));
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    auto* head = new QWidget;
    auto* headRow = rowOf(head, 14, 0, 14, 2, 8);
    QFont font = Look::small();
    font.setWeight(QFont::DemiBold);
    heading_ = label(font, Look::secondaryLabel());
    headRow->addWidget(heading_, 1);
    action_ = new QPushButton;
    action_->setFont(Look::small());
    action_->setText("Start");
    action_->setAccessibleName(q("Start " + app.name));
    action_->hide();
    QObject::connect(action_, &QPushButton::clicked, this, [this] { acted(); });
    headRow->addWidget(action_);
    stack_->addWidget(head);
}

void KeysGroupView::acted() {
    if (actions_.switchOn)
        actions_.switchOn(app_);
}

KeysRowView* KeysGroupView::row(const KeysList::Row::Key& key) const {
    const auto found = rows_.find(key);
    return found == rows_.end() ? nullptr : found->second;
}

std::vector<KeysRowView*> KeysGroupView::rowViews() const { return viewsOf<KeysRowView>(stack_); }

void KeysGroupView::update(const KeysList::Group& group) {
    MainThread::assertOn();
    state_ = group.state;
    heading_->setText(q(group.heading()));
    action_->setVisible(state_ != KeysList::State::ready && !group.isRunning);
    dropViews(rows_, stack_, [&](const KeysList::Row::Key& key, KeysRowView* view) {
        return view->isBusy() || std::any_of(group.rows.begin(), group.rows.end(),
                                             [&](const KeysList::Row& r) { return r.key() == key; });
    });
    int j = 1;
    for (const auto& listed : group.rows) {
        auto* view = row(listed.key());
        if (!view) {
            view = new KeysRowView(listed.entry, actions_, width_);
            stack_->insertWidget(std::min(j, stack_->count()), view);
            view->show();
            rows_.emplace(listed.key(), view);
        }
        view->update(listed, state_);
        ++j;
    }
    bool first = true;
    for (auto* view : rowViews()) {
        view->setShowsLine(!first);
        first = false;
    }
}

KeysView::KeysView(KeysActions actions, int width) : actions_(std::move(actions)), width_(width) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    summaryPanel_ = new Tinted(std::nullopt);
    summaryPanel_->setFixedWidth(width);
    auto* summary = new QWidget;
    auto* summaryRow = rowOf(summary, 14, 12, 14, 12, 10);
    summaryIcon_ = new QLabel;
    summaryIcon_->setFixedWidth(18);
    summaryIcon_->hide();
    summaryRow->addWidget(summaryIcon_);
    headline_ = label(Look::font(Look::regularSize, true), Look::label());
    // The summary stands 44 high, the height the list's room is reckoned with.
    headline_->setMinimumHeight(20);
    summaryRow->addWidget(headline_);
    summaryRow->addStretch(1);
    pin(summary, summaryPanel_);
    column->addWidget(summaryPanel_);

    empty_ = label(Look::regular(), Look::secondaryLabel());
    empty_->setText(q(std::string(KeysList::noneWithKeys)));
    empty_->hide();
    column->addWidget(empty_);

    listPanel_ = new Tinted(std::nullopt);
    listPanel_->setFixedWidth(width);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    document_ = new QWidget;
    document_->setAutoFillBackground(false);
    groupsStack_ = new QVBoxLayout(document_);
    groupsStack_->setContentsMargins(0, 12, 0, 12);
    groupsStack_->setSpacing(16);
    groupsStack_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(document_);
    // The scroller fills what it holds; the panel's own ground should show through.
    document_->setAutoFillBackground(false);
    scroll_->setFixedHeight(scrollHeight_);
    pin(scroll_, listPanel_);
    column->addWidget(listPanel_);
}

QWidget* KeysView::listPanel() const { return listPanel_; }

bool KeysView::showsClash() const { return !summaryIcon_->isHidden(); }

KeysGroupView* KeysView::group(const std::string& bundleID) const {
    const auto found = groups_.find(bundleID);
    return found == groups_.end() ? nullptr : found->second;
}

std::vector<KeysGroupView*> KeysView::groupViews() const { return viewsOf<KeysGroupView>(groupsStack_); }

int KeysView::listHeight(std::optional<int> visibleHeight, int summaryHeight, int listContentHeight) {
    const int room = visibleHeight ? *visibleHeight - roomLeft : roomWithoutScreen;
    return std::min(listContentHeight, std::max(lowestList, room - summaryHeight));
}

void KeysView::show(const KeysList::List& list) {
    MainThread::assertOn();
    if (list.summary.hasClash()) {
        summaryIcon_->setPixmap(clashSign(18, Look::orange()));
        summaryIcon_->setAccessibleDescription("Clash");
        summaryIcon_->show();
    } else {
        summaryIcon_->clear();
        summaryIcon_->hide();
    }
    headline_->setText(q(list.summary.headline));
    const bool none = list.empty().has_value();
    empty_->setVisible(none);
    listPanel_->setVisible(!none);

    dropViews(groups_, groupsStack_, [&](const std::string& bundleID, KeysGroupView*) {
        return std::any_of(list.groups.begin(), list.groups.end(),
                           [&](const KeysList::Group& g) { return g.app.bundleID == bundleID; });
    });
    int i = 0;
    for (const auto& listed : list.groups) {
        auto* view = group(listed.app.bundleID);
        if (!view) {
            view = new KeysGroupView(listed.app, actions_, width_);
            groupsStack_->insertWidget(std::min(i, groupsStack_->count()), view);
            view->show();
            groups_.emplace(listed.app.bundleID, view);
        }
        view->update(listed);
        ++i;
    }

    // Laid out from the rows up now, so that the heights read below are those of this fill.
    for (auto* groupView : groupViews()) {
        for (auto* rowView : groupView->rowViews())
            rowView->layout()->activate();
        groupView->layout()->activate();
    }
    groupsStack_->activate();
    summaryPanel_->layout()->activate();
    const int content = document_->hasHeightForWidth() ? document_->heightForWidth(width_) : document_->sizeHint().height();
    const int summary = summaryPanel_->sizeHint().height();
    std::optional<int> visible;
    if (const QScreen* screen = window()->screen() ? window()->screen() : QGuiApplication::primaryScreen())
        visible = screen->availableGeometry().height();
    scrollHeight_ = listHeight(visible, summary, content);
    scroll_->setFixedHeight(scrollHeight_);
}

}  // namespace ulv::marrowick
