// The process entry point; everything else lives in the library.
#include "run.h"

int main(int argc, char** argv) { return finish_output(run_main(argc, argv)); }
