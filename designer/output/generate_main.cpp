// Stand-in program for `tessora --generate` until the designer is built.
#include "designer/output/generate_cli.h"

int main(int argc, char** argv) { return tessora::output::RunGenerate(argc, argv); }
