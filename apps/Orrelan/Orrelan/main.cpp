// Entry of Quistel.
#include "CommonKit/Life/AppLife.h"

int main(int argc, char** argv) { return ulv::AppLife::runToolApp(argc, argv, {}); }
