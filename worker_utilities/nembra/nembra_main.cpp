// nembra: the grid lister (see nembra.h).
#include <string>
#include <vector>

#include "platform/console.h"
#include "worker_utilities/nembra/nembra.h"
#include "worker_utilities/utility_run.h"

int main(int argc, char** argv) {
    // argv[0], the program's own name, is dropped. The lambda below borrows args, which stays
    // alive until run_utility returns.
    const std::vector<std::string> args(argv + 1, argv + argc);
    tamvok::platform::Console& console = tamvok::platform::Console::process();
    return tamvok::utilities::run_utility(
        console, [&] { tamvok::utilities::nembra::run_nembra(console, args); });
}
