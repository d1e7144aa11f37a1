#pragma once

namespace app {

// Parses the command line, runs the game's frame loop and returns the exit code.
int RunGame(int argc, char** argv);

}  // namespace app
