// Entry of Ulvastra.
#include "MarrowickKit/Delegate/HubLife.h"

int main(int argc, char** argv) { return ulv::marrowick::runHub(argc, argv); }
