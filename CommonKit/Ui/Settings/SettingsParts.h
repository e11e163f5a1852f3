// The parts every settings window of the suite is built from, so that all of them share one width,
// one type scale and one behaviour: the header, headings and notes, rows and groups, the page, and
// the window that fits its page to the screen and is placed clear of the other suite windows.
#pragma once

#include <QImage>
#include <QObject>
#include <QScrollArea>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;

namespace ulv {

class AppBasics;
class Tour;

namespace SettingsParts {

inline constexpr int pageWidth = 408;  // what the apps give `page` and the common section
inline constexpr int textWidth = 360;  // where notes and texts wrap
inline constexpr int margin = 24;      // a page's left and right inset
// A window cascades off the other suite windows at most this many times.
inline constexpr int cascadeLimit = 8;

// The scroll view a page taller than the screen is wrapped in: it starts at the page's top, draws no
// background, and shows its vertical scroller only when needed. Made only around a page.
class TallPage : public QScrollArea {
public:
    explicit TallPage(QWidget* page);
    QWidget* page() const { return widget(); }
    // Gives the page back to the caller, who becomes its owner.
    QWidget* takePage() { return takeWidget(); }
};

// A settings window: titled "<app> Settings", closable, not resizable by hand, with the suite's
// settings identifier as its window role; closing only hides it. Its content is the page, or the
// TallPage around it.
class SettingsWindow : public QWidget {
public:
    SettingsWindow();
    QWidget* content() const { return content_; }
    // Puts `content` in the window (the window owns it) and gives the previous content back to the
    // caller, who owns it from then on.
    QWidget* replaceContent(QWidget* content);

private:
    QWidget* content_ = nullptr;
};

// The header: the icon (the application's when none), the app's name in bold at 20, "Show Me" when
// the program has a tour, "Version <version>", and, with `about`, a wrapping line under them.
QWidget* header(std::optional<QImage> icon, const std::string& name, const std::optional<std::string>& about);
// A heading in the bold system font of the regular size.
QLabel* heading(const std::string& text);
// Gives an existing label the small font, the colour and the width it wraps at.
void style(QLabel* note, const QColor& colour, int width);
// A wrapping grey note in the small font, wrapping at `textWidth`.
QLabel* note(const std::string& text);
QLabel* help(const std::string& text);
// A wrapping line in the regular system font, wrapping at `width`.
QLabel* text(const std::string& text, int width = textWidth);
// Rows of an optional label and a control; labels stand trailing in the first column.
QWidget* rows(const std::vector<std::pair<std::optional<std::string>, QWidget*>>& rows);
// The views stacked top to bottom, leading-aligned.
QWidget* group(const std::vector<QWidget*>& views, int spacing);
// The page: the views stacked, leading-aligned, `spacing` apart (4 after `tightAfter`), inside the
// page's insets (top 20, sides 24, bottom 22), `width` wide.
QWidget* page(const std::vector<QWidget*>& views, int spacing, QWidget* tightAfter = nullptr, int width = pageWidth);

// The settings window of this program around the content, fitted when there is content. The caller
// owns it.
std::unique_ptr<SettingsWindow> window(QWidget* content);
// Fits the window to its page: a page taller than the screen's usable height scrolls inside a
// TallPage, a page that fits again replaces it; the window's top edge stays, and a visible window
// that would reach below the usable area moves up into it.
void fit(SettingsWindow* window);
// Fits the window and, the first time it is shown, centres it and moves it off the other suite
// windows; then brings it to the front.
void show(SettingsWindow* window);
// The common section of a page kept in `kept`, made at the first ask: whenever its size changes it
// fits the window `window` holds at that moment, as long as `owner`, which holds both, lives. The
// window is read late because it is made around a page that already holds the section.
AppBasics& basics(std::unique_ptr<AppBasics>& kept, QObject* owner, const std::unique_ptr<SettingsWindow>& window);

// Where a window of this outer size stands when centred on the usable area (top-left coordinates):
// centred across, with a third of the free height above it and two thirds below, where the eye
// meets it first.
QPoint centred(QSize frame, const QRect& usable);

// The height a window's title bar adds above its content: the window manager's frame once it has one,
// else the style's estimate.
int titleBarHeight(const QWidget* window);

}  // namespace SettingsParts

// What a header's "Show Me" link runs: the program's tour, or, while the hub runs, a request that the
// hub queue it. The link's button keeps it.
class TourLink : public QObject {
public:
    TourLink(std::shared_ptr<Tour> tour, QObject* parent);
    const std::shared_ptr<Tour>& tour() const { return tour_; }
    void play();

private:
    std::shared_ptr<Tour> tour_;
};

}  // namespace ulv
