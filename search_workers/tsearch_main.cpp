// tsearch: the search worker of the trackline and ARO88 databases.
#include "search_workers/trackline_search.h"
#include "worker_common/tamvok_interface.h"

int main(int argc, char** argv) {
    return tamvok::run_worker(
        argc, argv, [](tamvok::TamvokInterface& ti) { tamvok::run_trackline_search(ti); });
}
