// Entry of Brellide.
#include "CommonKit/AppShell.h"

int main(int argc, char** argv) { return ulv::AppShell::run(argc, argv); }
