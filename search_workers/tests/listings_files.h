// A pair of search listings written into a scratch folder of their own, the window's text
// kept, and each file read back once the listings are closed.
#pragma once

#include <sstream>
#include <string>

#include "platform/console.h"
#include "platform/tests/test_files.h"
#include "search_workers/search_listings.h"

namespace tamvok::search_fixtures {

struct Listings {
    Listings() { out.open(scratch.path() / "K.lsl", scratch.path() / "K.lss"); }
    std::string lsl() {
        out.close();
        return testing::file_bytes(scratch.path() / "K.lsl");
    }
    std::string lss() {
        out.close();
        return testing::file_bytes(scratch.path() / "K.lss");
    }
    testing::TempDir scratch{"listings"};
    std::istringstream in;
    std::ostringstream window;
    platform::Console console{in, window};
    SearchListings out{console};
};

}  // namespace tamvok::search_fixtures
