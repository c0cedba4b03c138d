// tisselm: fetches the trackline surveys of a search (see tisselm.h).
#include "retrieval_workers/tisselm.h"
#include "worker_common/tamvok_interface.h"

int main(int argc, char** argv) {
    return tamvok::run_worker(argc, argv, tamvok::retrieval::run_tisselm);
}
