// Entry of Ostravel: a tool app that keeps the pointer in sight.
#include "AppDelegate.h"

int main(int argc, char** argv) {
    // Kept for the whole run; it lets its parts go before the application does.
    ulv::AppDelegate delegate;
    return ulv::AppLife::runToolApp(argc, argv, delegate.toolApp());
}
