// Entry of Quistel: a tool app that shows this desktop's windows on a 3D wheel.
#include "AppDelegate.h"

int main(int argc, char** argv) {
    // Kept for the whole run; it lets its parts go before the application does.
    ulv::AppDelegate delegate;
    return ulv::AppLife::runToolApp(argc, argv, delegate.toolApp());
}
