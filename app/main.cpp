#include "rdd/rdd.h"

int main() { return 0; }
