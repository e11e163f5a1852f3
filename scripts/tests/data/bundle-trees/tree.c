/* Says which build tree built it. */
#include <stdio.h>

int main(void) {
    puts(TREE);
    return 0;
}
