// The client: see app/program.h.

#include "app/program.h"

int main(int argc, char** argv) { return vd::RunVandoro(argc, argv); }
