// Entry of Ostravel.
#include "CommonKit/AppLife.h"

int main(int argc, char** argv) { return ulv::AppLife::runToolApp(argc, argv, {}); }
