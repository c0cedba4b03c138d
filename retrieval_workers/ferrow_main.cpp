// ferrow: fetches the surveys of a hydrographic or Wyk search from the disc volumes (see
// ferrow.h).
#include "retrieval_workers/ferrow.h"
#include "worker_common/tamvok_interface.h"

int main(int argc, char** argv) {
    return tamvok::run_worker(argc, argv, tamvok::retrieval::run_ferrow);
}
