// Rewriting the datum of a written .mif: only the "Coordsys" line changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "formats/mapinfo_output.h"
#include "platform/tests/test_files.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;
using namespace tamvok::testing;

namespace {

class MapInfoOutputDatum : public ScratchFolderTest {
  protected:
};

// Writes one real pair of files, then changes the datum three times in place. Each pass starts
// from the file the previous one left, yet the expected text is built from the first copy, so
// damage that piles up would be noticed.
TEST_F(MapInfoOutputDatum, OnlyTheDatumLineChanges) {
    const fs::path mid = folder_ / "out.mid";
    {
        MapInfoWriter writer(mid, MapInfoLayout::kHydrographic, std::nullopt, kMapInfoWgs84);
        MIDMIF_POINT p;
        p.lon_deg = -70.5;
        p.lat_deg = 41.25;
        p.value = 12.5;
        p.id = "H12345";
        p.datum_code = "ZUV06";
        writer.write(p);
        writer.close();
    }
    const std::string before = file_bytes(folder_ / "out.mif");
    const std::string mid_before = file_bytes(mid);
    struct Case {
        int datum;
        std::string line;
    } table[] = {
        {kMapInfoNad27, "Coordsys Earth Projection 1,62"},
        {kMapInfoUnnamedDatum, "Coordsys Earth Projection 1,0"},
        {kMapInfoWgs84, "Coordsys Earth Projection 1,104"},
    };
    for (const Case& c : table) {
        rewrite_mif_datum(folder_ / "out.mif", c.datum);
        std::string expected = before;
        // The line end is part of the search, so the match is the complete line and not the start
        // of a longer number.
        const size_t at = expected.find("Coordsys Earth Projection 1,104\r\n");
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, std::string("Coordsys Earth Projection 1,104").size(), c.line);
        EXPECT_EQ(file_bytes(folder_ / "out.mif"), expected) << c.datum;
        // The pair must still read as valid with the new datum, not merely look right as text.
        EXPECT_EQ(read_mapinfo_pair(mid, MapInfoLayout::kHydrographic, std::nullopt).datum,
                  c.datum);
    }
    EXPECT_EQ(file_bytes(mid), mid_before);
    // No temporary file may remain after a successful rewrite.
    EXPECT_FALSE(fs::exists(folder_ / "out.mif.tmp"));
}

TEST_F(MapInfoOutputDatum, AFileWithoutTheDatumLineIsRefused) {
    // An empty file, a header that stops early, and one complete except for the datum line.
    const std::string texts[] = {
        "",
        "Version 300\r\nCharset \"WindowsLatin1\"\r\n",
        "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\nIndex 3\r\nColumns 9\r\n",
    };
    for (const std::string& text : texts) {
        write_bytes(folder_ / "bad.mif", text);
        EXPECT_THROW(rewrite_mif_datum(folder_ / "bad.mif", kMapInfoNad83), FormatError);
        // A refusal must leave the file byte for byte as it was.
        EXPECT_EQ(file_bytes(folder_ / "bad.mif"), text);
    }
    EXPECT_THROW(rewrite_mif_datum(folder_ / "missing.mif", kMapInfoNad83), FormatError);
}

}  // namespace
