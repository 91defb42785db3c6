#include <iostream>

#include "app/runner/Cli.h"

int main(int argc, char** argv) {
    return runner::Cli::Main(argc, argv, std::cout, std::cerr);
}
