// zindle: the Carter depth tool (see zindle.h).
#include <string>
#include <vector>

#include "platform/console.h"
#include "worker_utilities/utility_run.h"
#include "worker_utilities/zindle/zindle.h"

// Hands the command-line words and the process console to run_zindle through run_utility, whose
// return value becomes the exit code.
int main(int argc, char** argv) {
    // Skips argv[0], the program name, so argc of 1 gives an empty list.
    const std::vector<std::string> args(argv + 1, argv + argc);
    tamvok::platform::Console& console = tamvok::platform::Console::process();
    return tamvok::utilities::run_utility(
        console, [&] { tamvok::utilities::zindle::run_zindle(console, args); });
}
