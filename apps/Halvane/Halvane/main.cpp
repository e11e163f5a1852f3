// Entry of Pellinor: a tool app with nothing to switch, answering the hub with fixed answers.
#include "CommonKit/Life/AppLife.h"

int main(int argc, char** argv) {
    ulv::AppLife::ToolApp app;
    app.actions = [](ulv::AppLife::ToolApp::Shell& shell) {
        auto actions = ulv::AppLife::basicActions(shell);
        actions.isEnabled = [] { return true; };
        actions.setEnabled = [](bool) {};
        actions.setKeys = [](const ulv::SuiteKeys::Entry&) -> std::optional<std::string> {
            return std::string("This app has no configurable shortcuts.");
        };
        return actions;
    };
    return ulv::AppLife::runToolApp(argc, argv, std::move(app));
}
