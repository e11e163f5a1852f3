// Entry of Ulvastra.
#include "CommonKit/AppLife.h"

int main(int argc, char** argv) { return ulv::AppLife::runHub(argc, argv); }
