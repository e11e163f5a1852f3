// Entry of Dulmere: a tool app with the roll-up feature, which also keeps the hub running.
#include "AppDelegate.h"

int main(int argc, char** argv) {
    // Kept for the whole run; it lets its parts go before the application does.
    ulv::AppDelegate delegate;
    return ulv::AppLife::runToolApp(argc, argv, delegate.toolApp());
}
