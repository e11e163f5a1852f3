// Entry of Dulmere: a tool app that also keeps the hub running.
#include "CommonKit/Life/AppLife.h"

int main(int argc, char** argv) {
    ulv::AppLife::ToolApp app;
    app.keepsHub = true;
    return ulv::AppLife::runToolApp(argc, argv, std::move(app));
}
