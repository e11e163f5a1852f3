// Entry of Brellide: a tool app that opens an app's new window in a box the user draws.
#include "AppDelegate.h"

int main(int argc, char** argv) {
    // Kept for the whole run; it lets its parts go before the application does.
    ulv::zentrel::AppDelegate delegate;
    return ulv::AppLife::runToolApp(argc, argv, delegate.toolApp());
}
