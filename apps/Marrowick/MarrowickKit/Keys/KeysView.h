// The content of the keyboard-shortcuts window: every suite app's shortcuts, one group per app, under
// a summary of the clashes and overlaps across apps. A row that can be changed holds a key recorder;
// a line under it tells how its last change went. A refill keeps the views it has and leaves alone
// any row whose recorder is recording or waiting for its app's answer. Main thread only.
#pragma once

#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonCore/Keys/SystemShortcut.h"
#include "CommonKit/Ui/Recorders/KeysRecorder.h"
#include "MarrowickCore/Keys/KeysList.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QHBoxLayout;

namespace ulv::marrowick {

class Tinted;
class Hairline;

// What the view asks of the managed apps.
struct KeysActions {
    std::function<void(const ManagedApp&)> switchOn;
    std::function<void(const SuiteKeys::Keys&, const KeysList::Row::Key&, std::function<void(std::optional<std::string>)>)>
        setKeys;
    std::function<std::optional<std::string>(const SuiteKeys::Entry&, const std::vector<SuiteKeys::SystemShortcut>&)>
        warning;
};

// A tag of a row: its title on a faint ground, its sentence as the tooltip.
class Pill : public QWidget {
public:
    explicit Pill(const KeysList::Tag& tag);
    SuiteKeys::Severity severity() const { return severity_; }
    QColor textColour() const;
    QColor ground() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SuiteKeys::Severity severity_;
};

class KeysRowView : public QWidget {
public:
    struct Outcome {
        std::string text;
        bool isProblem = false;
    };

    KeysRowView(const SuiteKeys::Entry& entry, KeysActions actions, int width);

    void update(const KeysList::Row& row, KeysList::State state);
    // Recording, or holding committed keys while the app answers.
    bool isBusy() const;
    const KeysList::Row::Key& key() const { return key_; }
    KeysRecorder* recorder() const { return recorder_; }
    QLabel* fixed() const { return fixed_; }
    QLabel* what() const { return what_; }
    // The outcome line as shown: none while it is hidden.
    std::optional<std::string> shownOutcome() const;
    const std::optional<Outcome>& outcome() const { return outcome_; }
    std::vector<Pill*> pills() const;
    void setShowsLine(bool shows);
    bool showsLine() const { return showsLine_; }

private:
    void makeRecorder();
    void showOutcome();

    KeysList::Row::Key key_;
    SuiteKeys::Kind kind_;
    SuiteKeys::Entry entry_;
    int width_;
    Hairline* line_;
    QLabel* what_;
    QWidget* tags_;
    QHBoxLayout* tagsStack_;
    QLabel* how_;
    QWidget* holder_;
    QLabel* fixed_;
    QWidget* outcomeBox_;
    QLabel* outcomeLabel_;
    KeysRecorder* recorder_ = nullptr;
    std::optional<Outcome> outcome_;
    std::vector<KeysList::Tag> shownTags_;
    bool showsLine_ = true;
    KeysActions actions_;
};

class KeysGroupView : public QWidget {
public:
    KeysGroupView(const ManagedApp& app, KeysActions actions, int width);
    void update(const KeysList::Group& group);
    const ManagedApp& app() const { return app_; }
    QPushButton* action() const { return action_; }
    QLabel* heading() const { return heading_; }
    KeysRowView* row(const KeysList::Row::Key& key) const;
    // The row views in the order they stand.
    std::vector<KeysRowView*> rowViews() const;

private:
    void acted();

    ManagedApp app_;
    int width_;
    KeysActions actions_;
    QLabel* heading_;
    QPushButton* action_;
    QVBoxLayout* stack_;
    std::map<KeysList::Row::Key, KeysRowView*> rows_;
    KeysList::State state_ = KeysList::State::ready;
};

class KeysView : public QWidget {
public:
    // Below the screen's visible height, room is left for the window's own parts.
    static constexpr int roomLeft = 150;
    static constexpr int roomWithoutScreen = 650;
    static constexpr int lowestList = 240;
    static constexpr int heightAtFirst = 100;

    KeysView(KeysActions actions, int width);
    void show(const KeysList::List& list);

    // The height of the scrolled list: never taller than its content, nor lower than 240 unless its
    // content is, within the screen's visible height less 150 and the summary.
    static int listHeight(std::optional<int> visibleHeight, int summaryHeight, int listContentHeight);

    int scrollHeight() const { return scrollHeight_; }
    bool showsClash() const;
    QLabel* headline() const { return headline_; }
    QLabel* empty() const { return empty_; }
    QWidget* listPanel() const;
    KeysGroupView* group(const std::string& bundleID) const;
    std::vector<KeysGroupView*> groupViews() const;

private:
    KeysActions actions_;
    int width_;
    QLabel* summaryIcon_;
    QLabel* headline_;
    QVBoxLayout* groupsStack_;
    QWidget* document_;
    QLabel* empty_;
    QScrollArea* scroll_;
    Tinted* summaryPanel_;
    Tinted* listPanel_;
    int scrollHeight_ = heightAtFirst;
    std::map<std::string, KeysGroupView*> groups_;
};

}  // namespace ulv::marrowick
