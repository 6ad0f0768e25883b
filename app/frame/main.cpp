/*
 * Hands the command line to App_Main and returns its exit status.
 */
#include "frame/entry.h"

int main(int argc, char** argv) { return app::App_Main(argc, argv); }
