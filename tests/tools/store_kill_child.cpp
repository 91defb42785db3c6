// store_kill_child PATH: sets "k<i>" = i for i = 0, 1, 2, ... in the store at PATH and
// writes i to stdout only once its set has returned, until it is killed. The kill test
// checks that every number it saw is in the store afterwards.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_kill_child PATH\n");
        return 2;
    }
    engine::Log log;
    // A warning means the previous run left damage behind; a set that failed must not be
    // reported as done. Either way the test has to hear of it, not find a gap later.
    log.AddSink([](const engine::LogLine& line) {
        std::fprintf(stderr, "%s\n", engine::Log::Format(line).c_str());
        if (line.level != engine::LogLevel::Print) std::_Exit(3);
    });
    auto store = engine::KeyValueStore::OpenFile(argv[1], log);
    if (!store || !store->IsPersistent()) return 4;
    for (int i = 0;; ++i) {
        store->SetInt(std::string("k").append(std::to_string(i)), i);
        // One write(2) per line: a pipe never splits it, so the reader sees whole numbers.
        std::string line = std::to_string(i) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 5;
    }
}
