// Entry of Pellinor: a tool app with nothing to switch, answering the hub with fixed answers.
#include "AppDelegate.h"

int main(int argc, char** argv) {
    // Kept for the whole run; it lets its parts go before the application does.
    ulv::AppDelegate delegate;
    return ulv::AppLife::runToolApp(argc, argv, delegate.toolApp());
}
