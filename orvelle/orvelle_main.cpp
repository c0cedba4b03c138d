// orvelle: the PostScript plot worker.
#include "orvelle/plot_run.h"
#include "worker_common/tamvok_interface.h"

int main(int argc, char** argv) {
    return tamvok::run_worker(
        argc, argv, [](tamvok::TamvokInterface& ti) { tamvok::orvelle::run_orvelle(ti); });
}
