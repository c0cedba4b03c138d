// marbrin: the header/data utility (see marbrin.h).
#include "platform/console.h"
#include "worker_utilities/marbrin/marbrin.h"
#include "worker_utilities/utility_run.h"

// Hands the whole run to run_utility as a callback and returns that call's result as the process's
// exit code.
int main() {
    tamvok::platform::Console& console = tamvok::platform::Console::process();
    return tamvok::utilities::run_utility(
        console, [&console] { tamvok::utilities::marbrin::run_marbrin(console); });
}
