// tesselar: the program entry.  The command line is not used.
#include "shell/Application.h"

int main() { return runTesselar(); }
