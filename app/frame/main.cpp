#include "frame/app.h"

int main(int argc, char** argv) { return app::RunMainWindow(argc, argv); }
