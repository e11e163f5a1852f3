// Entry of Ulvastra.
#include "CommonKit/Life/AppLife.h"

int main(int argc, char** argv) { return ulv::AppLife::runHub(argc, argv); }
