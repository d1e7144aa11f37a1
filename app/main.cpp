/*
 * Passes the command line to RunGame, whose result becomes the exit code.
 */
#include "app/Runner.h"

int main(int argc, char** argv) {
    return app::RunGame(argc, argv);
}
