// Rewriting the datum of a written .mif: only the "Coordsys" line changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "formats/binary.h"
#include "formats/format_error.h"
#include "formats/mapinfo_output.h"

using namespace tamvok::formats;
namespace fs = std::filesystem;

namespace {

class MapInfoOutputDatum : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tamvok_mapinfo_datum_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string bytes(const fs::path& path) {
        const std::vector<uint8_t> b = read_file_bytes(path);
        return std::string(b.begin(), b.end());
    }
    void put(const fs::path& path, const std::string& text) {
        write_file_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    }
    fs::path folder_;
};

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
    const std::string before = bytes(folder_ / "out.mif");
    const std::string mid_before = bytes(mid);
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
        const size_t at = expected.find("Coordsys Earth Projection 1,104\r\n");
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, std::string("Coordsys Earth Projection 1,104").size(), c.line);
        EXPECT_EQ(bytes(folder_ / "out.mif"), expected) << c.datum;
        EXPECT_EQ(read_mapinfo_pair(mid, MapInfoLayout::kHydrographic, std::nullopt).datum,
                  c.datum);
    }
    EXPECT_EQ(bytes(mid), mid_before);
    EXPECT_FALSE(fs::exists(folder_ / "out.mif.tmp"));
}

TEST_F(MapInfoOutputDatum, AFileWithoutTheDatumLineIsRefused) {
    const std::string texts[] = {
        "",
        "Version 300\r\nCharset \"WindowsLatin1\"\r\n",
        "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\nIndex 3\r\nColumns 9\r\n",
    };
    for (const std::string& text : texts) {
        put(folder_ / "bad.mif", text);
        EXPECT_THROW(rewrite_mif_datum(folder_ / "bad.mif", kMapInfoNad83), FormatError);
        EXPECT_EQ(bytes(folder_ / "bad.mif"), text);
    }
    EXPECT_THROW(rewrite_mif_datum(folder_ / "missing.mif", kMapInfoNad83), FormatError);
}

}  // namespace
