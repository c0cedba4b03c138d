// headers: writes the header file of a finished search (see header_worker.h).
#include "retrieval_workers/header_worker.h"
#include "worker_common/tamvok_interface.h"

int main(int argc, char** argv) {
    return tamvok::run_worker(argc, argv, tamvok::retrieval::run_headers);
}
