// A stand-in tool app for the live tests: the shared tool-app life with a shortcut and a status menu,
// so that every command word has something to act on.
#include "CommonCore/Keys/SuiteKeys.h"
#include "CommonCore/Keys/SuiteKeysEntry.h"
#include "CommonKit/Life/AppInfo.h"
#include "CommonKit/Life/AppLife.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <memory>
#include <vector>

using namespace ulv;

namespace {

struct Standin {
    std::vector<SuiteKeys::Entry> keys;
    std::unique_ptr<QMenu> menu;
    int chosen = 0;
};

}  // namespace

int main(int argc, char** argv) {
    auto standin = std::make_shared<Standin>();
    AppLife::ToolApp app;
    app.actions = [standin](AppLife::ToolApp::Shell& shell) {
        auto actions = AppLife::basicActions(shell);
        const std::string id = AppInfo::bundleID().value_or("");
        standin->keys = {SuiteKeys::Entry(id, "switch", SuiteKeys::Kind::shortcut, 2, 48, "Tab", "Switch windows",
                                          true, true)};
        actions.keys = [standin] { return standin->keys; };
        actions.setKeys = [standin](const SuiteKeys::Entry& changed) -> std::optional<std::string> {
            for (auto& entry : standin->keys)
                if (entry.id == changed.id) entry = changed;
            return std::nullopt;
        };
        standin->menu = std::make_unique<QMenu>();
        QAction* enabled = standin->menu->addAction("Enabled");
        enabled->setCheckable(true);
        enabled->setChecked(shell.enabled);
        QObject::connect(enabled, &QAction::triggered, [&shell, enabled](bool on) {
            shell.enabled = on;
            enabled->setChecked(on);
            if (shell.listener) shell.listener->publish();
        });
        standin->menu->addSeparator();
        QAction* settings = standin->menu->addAction("Settings\u2026");
        settings->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Comma));
        auto show = actions.showSettings;
        QObject::connect(settings, &QAction::triggered, [show] { show(); });
        QMenu* more = standin->menu->addMenu("More");
        more->addAction("First");
        more->addAction("Second");
        actions.menu = [standin] { return standin->menu.get(); };
        return actions;
    };
    return AppLife::runToolApp(argc, argv, std::move(app));
}
