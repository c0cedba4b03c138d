// solvech: the grid header stripper (see solvech.h).
#include "platform/console.h"
#include "worker_utilities/solvech/solvech.h"
#include "worker_utilities/utility_run.h"

int main() {
    tamvok::platform::Console& console = tamvok::platform::Console::process();
    return tamvok::utilities::run_utility(
        console, [&console] { tamvok::utilities::solvech::run_solvech(console); });
}
