// The search results read into memory: the id type the front-end passes back to the search
// worker when the search runs again. A retrieval worker writes its horizontal datum code
// over columns 72-76 of a hydrographic or Wyk search's header line after a download; that
// code must never become the search's id type.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "frontend/search_results_memory.h"
#include "frontend/tests/frontend_env.h"
#include "platform/tests/test_files.h"

namespace {

using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;

struct IdTypeCase {
    const char* name;
    const char* key;          // an oracle case of the search workers
    const char* columns_72;   // written over columns 72-78 of the header line; null: as found
    const char* id_type;      // the id type in memory
};
void PrintTo(const IdTypeCase& c, std::ostream* os) { *os << c.name; }

class SearchResultsIdType : public ::testing::TestWithParam<IdTypeCase> {};

TEST_P(SearchResultsIdType, ComesFromTracklineSearchesOnly) {
    const IdTypeCase& c = GetParam();
    std::string mgn = file_bytes(case_folder(c.key) / "expected" / (std::string(c.key) + ".mgn"));
    ASSERT_GT(mgn.size(), 80u);
    if (c.columns_72 != nullptr) mgn.replace(71, 7, c.columns_72);
    tamvok::testing::TempDir dir("mgn_id_type");
    const std::string path = dir.folder() + c.key + ".mgn";
    write_bytes(path, mgn);

    const LoadedSearch loaded = load_search_results(path);
    EXPECT_EQ(loaded.id_type, c.id_type);
    TFrontEndState state;
    apply_loaded_search(state, loaded);
    EXPECT_EQ(state.IdType, c.id_type);
    EXPECT_EQ(state.SearchKey, c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchResultsIdType,
    ::testing::Values(
        IdTypeCase{"trackline_vask_numbers", "T_BOX", nullptr, "vaskids"},
        IdTypeCase{"trackline_survey_ids", "T_SURV", nullptr, "survids"},
        IdTypeCase{"trackline_blank", "T_SURV", "       ", "survids"},
        IdTypeCase{"hydrographic_as_searched", "H_BOX", nullptr, "survids"},
        IdTypeCase{"hydrographic_after_download_nad83", "H_BOX", "ZUV31  ", "survids"},
        IdTypeCase{"hydrographic_after_download_nad27", "H_VASK", "ZUV06  ", "survids"},
        IdTypeCase{"wyk_after_download_unconverted", "W_BOX", "ZUV00  ", "survids"}),
    [](const ::testing::TestParamInfo<IdTypeCase>& info) { return std::string(info.param.name); });

}  // namespace
