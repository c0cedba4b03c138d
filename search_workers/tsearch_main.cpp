// tsearch: the search worker of the trackline and ARO88 databases.
#include "search_workers/tamvok_interface.h"
#include "search_workers/trackline_search.h"

int main(int argc, char** argv) {
    return tamvok::run_worker(
        argc, argv, [](tamvok::TamvokInterface& ti) { tamvok::run_trackline_search(ti); });
}
