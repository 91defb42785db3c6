// SDL.h before main: on Android it renames main to SDL_main, which SDL's Java side calls.
#include <SDL.h>

#include <iostream>

#include "app/player/Screenshot.h"
#include "app/player/WindowPlayer.h"
#include "app/runner/Cli.h"

int main(int argc, char* argv[]) {
    runner::Cli::Player player;
    player.window = player::WindowPlayer::Run;
    player.screenshot = player::Screenshot::Take;
    return runner::Cli::Main(argc, argv, std::cout, std::cerr, player);
}
