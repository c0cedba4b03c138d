// zidorez: the search worker of the hydrographic databases.
#include "search_workers/hyd_wyk_search.h"
#include "worker_common/tamvok_interface.h"

int main(int argc, char** argv) {
    return tamvok::run_worker(argc, argv, [](tamvok::TamvokInterface& ti) {
        tamvok::run_hyd_wyk_search(ti, tamvok::SearchWorker::kZidorez);
    });
}
