// Downloads and header pages end to end from the main window, on searches of the sample
// archive (the search workers' oracle cases, copied into the work folder and opened): the
// header pages show the fields of a chosen survey, and a download chosen in the options
// dialog starts the retrieval worker with the arguments the test expects. The files the
// download writes (its outputs, and the search results and header file the worker updates)
// must be byte for byte those the worker writes when the test runs it itself with that
// argument list on the search as it was before.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "formats/completion_file.h"
#include "frontend/download_dialogs.h"
#include "frontend/frontend_state.h"
#include "frontend/header_page_forms.h"
#include "frontend/search_main.h"
#include "frontend/summary_window.h"
#include "frontend/tests/frontend_env.h"
#include "windowed_common/choose_units.h"
#include "windowed_common/ini_file.h"
#include "windowed_common/message_windows.h"
#include "windowed_common/my_radio_group.h"
#include "windowed_common/radio_group.h"
#include "windowed_common/testing/windowed_testing.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using namespace tamvok::frontend::testing;
using tamvok::windowed::Answer;
using Script = tamvok::windowed::testing::Script;

namespace {

using Files = std::map<std::string, std::string>;  // path below the work folder -> bytes

const std::string k24(24, '1');

// Every file below folder, by its path relative to folder.
Files files_below(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = file_bytes(entry.path());
        }
    }
    return files;
}

// Puts the files below folder back as files says: other files are removed, folders stay.
void restore(const fs::path& folder, const Files& files) {
    std::vector<fs::path> extra;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && !files.count(fs::relative(entry.path(), folder).string())) {
            extra.push_back(entry.path());
        }
    }
    for (const fs::path& file : extra) fs::remove(file);
    for (const auto& [name, bytes] : files) write_bytes(folder / name, bytes);
}

// The names of the files that differ between two states (added, removed or changed).
std::vector<std::string> changed(const Files& before, const Files& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
        auto it = before.find(name);
        if (it == before.end() || it->second != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : before) {
        if (!after.count(name)) names.push_back(name + " (removed)");
    }
    return names;
}

// Columns first..last (from 1) of line n (from 1) of survey s (from 1) of a header file,
// read here by counting lines of the file itself.
std::string header_columns(const std::string& bytes, int survey, int line, int first, int last) {
    size_t at = 0;
    for (int k = 0; k < (survey - 1) * 24 + (line - 1); ++k) at = bytes.find('\n', at) + 1;
    std::string text = bytes.substr(at, bytes.find('\n', at) - at);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    text.resize(80, ' ');
    return text.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

std::string field_text(const THeaderPage* page, const char* name) {
    QLineEdit* e = page->Field(name);
    EXPECT_NE(e, nullptr) << name;
    return e ? e->text().toLatin1().toStdString() : "";
}

// What the sample generator says it wrote into one survey of a database: its data records
// as (latitude, longitude in micro-degrees, depth in decimetres, feature code).
struct ManifestRecord {
    int64_t lat_udeg, lon_udeg, depth_dm, code;
};
std::map<std::string, std::vector<ManifestRecord>> manifest_records(const fs::path& archive,
                                                                    const std::string& database) {
    const std::string bytes = file_bytes(archive / "manifest" / (database + ".json"));
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes));
    std::map<std::string, std::vector<ManifestRecord>> out;
    for (const QJsonValue& survey : doc.object().value("surveys").toArray()) {
        std::vector<ManifestRecord>& records =
            out[survey.toObject().value("survey_id").toString().trimmed().toStdString()];
        for (const QJsonValue& r : survey.toObject().value("records").toArray()) {
            const QJsonArray a = r.toArray();
            records.push_back({a[0].toInteger(), a[1].toInteger(), a[2].toInteger(),
                               a[3].toInteger()});
        }
    }
    return out;
}

void accept_warning(QDialog& d) {
    static_cast<tamvok::windowed::TdialogWarning&>(d).buttonAccept->click();
}

class DownloadEndToEnd : public FrontEndEnv {
  protected:
    void SetUp() override {
        FrontEndEnv::SetUp();
        // An installed SOFTWARE folder: the workers beside the reference data they read
        // (Carter's tables, the datum grids), as setup lays them out.
        const fs::path soft = ini_.parent_path();
        for (const char* program : {"zidorez", "tsearch", "wsearch", "headers", "ferrow", "tisselm"}) {
            fs::create_symlink(fs::path(TAMVOK_BIN) / program, soft / program);
        }
        for (const auto& entry : fs::directory_iterator(archive_ / "software")) {
            if (entry.is_regular_file() && entry.path().filename() != "tamvok_.ini") {
                fs::create_symlink(entry.path(), soft / entry.path().filename());
            }
        }
        software_ = soft.string() + "/";
        // The volumes are found below VOLDIR; the worker remembers them in [Path] VOL_...
        write_ini("VOLDIR=" + (archive_ / "volumes").string() + "/\r\n");
        tamvok::windowed::WarningNavDismissed = false;
        tamvok::windowed::WarningDatumDismissed = false;
    }

    // The search of an oracle case in the work folder: its criteria and search results, and
    // its listings and header file in its search folder.
    void install_case(const std::string& key) {
        const fs::path c = case_folder(key);
        write_bytes(fs::path(work_) / (key + ".cri"), file_bytes(c / (key + ".cri")));
        for (const auto& entry : fs::directory_iterator(c / "expected")) {
            const std::string name = entry.path().filename().string();
            if (name == "SEARCH.FIN") continue;
            const fs::path to = name == key + ".mgn" ? fs::path(work_) / name
                                                     : fs::path(work_) / key / name;
            write_bytes(to, file_bytes(entry.path()));
        }
    }

    void open(TformSearchMain& main, const std::string& key) {
        main.Tasks.PollInterval = 50;
        main.show();
        ASSERT_TRUE(main.OpenSearch(work_, key));
        ASSERT_TRUE(main.menuProgramDownload->isEnabled());
    }

    // Runs the download chosen in the options dialog by drive (which ends by clicking
    // Download), checks the worker's arguments and waits for it to end; then checks that the
    // worker run by the test with those arguments on the work folder as it was writes the
    // same files. Returns the files the download changed.
    std::vector<std::string> download(Script& script, TformSearchMain& main,
                                      const std::function<void(TdialogDownloadOptions&)>& drive,
                                      const std::string& program,
                                      const std::vector<std::string>& expected_argv) {
        const Files before = files_below(work_);
        script.on_dialog("dialogDownloadOptions",
                         [&](QDialog& d) { drive(static_cast<TdialogDownloadOptions&>(d)); });
        main.menuProgramItemClick(main.menuProgramDownload);
        EXPECT_TRUE(main.Tasks.Running(TaskKind::kDownload)) << "no download started";
        if (!main.Tasks.Running(TaskKind::kDownload)) return {};
        const Tprogram& task = main.Tasks.task(TaskKind::kDownload);
        EXPECT_EQ(task.name, program);
        EXPECT_EQ(task.arguments, expected_argv);
        // While the worker writes into the search folder, the search cannot be closed.
        EXPECT_FALSE(main.menuFileClose->isEnabled());
        EXPECT_FALSE(main.menuProgramDownload->isEnabled());
        EXPECT_FALSE(main.menuProgramSearch->isEnabled());
        EXPECT_EQ(main.statusPanel0->text().toStdString(), "Download Running");
        // Closing the summary window (which closes the search) is refused until it ends.
        EXPECT_NE(main.formSummary, nullptr);
        if (main.formSummary != nullptr && main.formSummary->parentWidget() != nullptr) {
            script.answer("The download of " + FrontEnd().SearchKey + " is still running",
                          Answer::kOk);
            EXPECT_FALSE(main.formSummary->parentWidget()->close());
            EXPECT_TRUE(FrontEnd().SearchOpen());
        }
        EXPECT_TRUE(main.WaitForTask(TaskKind::kDownload, 180000)) << "the download did not end";
        const TaskEnd& end = main.LastEnd[static_cast<int>(TaskKind::kDownload)];
        EXPECT_TRUE(end.ok) << end.message;
        EXPECT_TRUE(main.menuFileClose->isEnabled());
        EXPECT_TRUE(main.menuProgramDownload->isEnabled());

        const Files by_frontend = files_below(work_);
        EXPECT_EQ(by_frontend.count(FrontEnd().SearchKey + "/DOWNLOAD.FIN"), 0u)
            << "the completion file is read and removed";

        // The worker run by the test on the work folder as it was.
        restore(work_, before);
        const fs::path search_folder = fs::path(work_) / FrontEnd().SearchKey;
        const tamvok::testing::RunResult run = tamvok::testing::run_program(
            std::string(TAMVOK_BIN) + "/" + program, expected_argv, search_folder);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::optional<tamvok::formats::TaskStatusLine> fin =
            tamvok::formats::TaskStatusFile::read(search_folder / "DOWNLOAD.FIN");
        EXPECT_TRUE(fin.has_value());
        if (fin) {
            EXPECT_EQ(fin->message, end.message);
        }
        fs::remove(search_folder / "DOWNLOAD.FIN");
        const Files by_worker = files_below(work_);
        EXPECT_EQ(changed(by_frontend, by_worker), std::vector<std::string>{})
            << "the files differ from those the worker writes itself";
        restore(work_, by_frontend);
        return changed(before, by_frontend);
    }
};

}  // namespace

TEST_F(DownloadEndToEnd, HydrographicHeadersThenHyd93InNad83AndXyzInFeet) {
    install_case("H_BOX");
    Script script;
    TformSearchMain main;
    open(main, "H_BOX");
    EXPECT_EQ(FrontEnd().DownloadOptions.FileType, "dfA93");
    EXPECT_EQ(FrontEnd().DownloadOptions.HDATUM, "ZUV31");

    // Header pages: "Retrieve Headers" runs the header worker (the search has no header file
    // yet), then shows the first header; the second survey's fields are those columns of the
    // file the worker wrote.
    fs::remove(fs::path(work_) / "H_BOX" / "H_BOX.h93");
    main.menuProgramItemClick(main.menuProgramHeaders);
    EXPECT_TRUE(fs::exists(fs::path(work_) / "H_BOX" / "H_BOX.h93"));
    EXPECT_FALSE(fs::exists(fs::path(work_) / "H_BOX" / "HEAD.FIN"));
    ASSERT_EQ(main.HeaderWindowsKind, kKindHydrographic);
    ASSERT_NE(main.HeaderPages.page1, nullptr);
    EXPECT_EQ(main.menuProgramHeaders->text().toStdString(), "Close Headers");
    THeaderPage* page1 = main.HeaderPages.page1;
    THeaderPage* page2 = main.HeaderPages.page2;
    EXPECT_NE(dynamic_cast<TchildHYD93A*>(page1), nullptr);
    page2->FormKeyDown(Qt::Key_PageDown);
    const std::string h93 = file_bytes(fs::path(work_) / "H_BOX" / "H_BOX.h93");
    ASSERT_GE(h93.size(), 2u * 1968);
    EXPECT_EQ(field_text(page1, "editSurvId"), header_columns(h93, 2, 1, 2, 9));
    EXPECT_EQ(field_text(page1, "editVaskId"), header_columns(h93, 2, 1, 15, 22));
    EXPECT_EQ(field_text(page1, "editInst"), header_columns(h93, 2, 1, 40, 78));
    EXPECT_EQ(field_text(page1, "editPlatform"), header_columns(h93, 2, 2, 19, 39));
    EXPECT_EQ(field_text(page1, "editScale"), header_columns(h93, 2, 3, 67, 78));
    EXPECT_EQ(field_text(page1, "editHDatumRecsCode"), header_columns(h93, 2, 7, 1, 5));
    EXPECT_EQ(field_text(page1, "editHDatumOrig"), header_columns(h93, 2, 7, 45, 78));
    EXPECT_EQ(field_text(page1, "editVerticalDatumCode"), header_columns(h93, 2, 8, 1, 2));
    EXPECT_EQ(field_text(page2, "editSoundVelCode"), header_columns(h93, 2, 10, 1, 1));
    EXPECT_EQ(field_text(page2, "editFormat1"), header_columns(h93, 2, 12, 1, 52));
    EXPECT_EQ(field_text(page2, "editTopLat"), header_columns(h93, 2, 12, 53, 58));
    EXPECT_EQ(field_text(page2, "editRightLon"), header_columns(h93, 2, 12, 72, 78));
    EXPECT_EQ(field_text(page2, "editAddDoc24"), header_columns(h93, 2, 24, 1, 78));

    // HYD93 in NAD 83, one file, the navigation warning turned off for the run.
    const std::vector<std::string> changed_hyd93 = download(
        script, main,
        [&](TdialogDownloadOptions& d) {
            script.on_dialog("dialogWarning",
                             [](QDialog& w) {
                                 auto& warning = static_cast<tamvok::windowed::TdialogWarning&>(w);
                                 warning.CheckBoxContinueWarning->setChecked(false);
                                 warning.buttonAccept->click();
                             })
                .on_dialog("dialogWarning", accept_warning)
                .on_dialog("dialogDownloadSave", [](QDialog& f) {
                    EXPECT_EQ(fs::path(static_cast<QFileDialog&>(f).selectedFiles().front().toStdString())
                                  .filename(),
                              "H_BOX.a93");
                    f.done(QDialog::Accepted);
                });
            d.buttonDownload->click();
        },
        "ferrow",
        {"hydzuv", "H_BOX", software_, work_, work_ + "H_BOX/", "H_BOX.a93", "NOCARTER", "Single",
         "dfA93", k24, "ZUV31", "11111111", "siNEGATIVE", "duMETERS"});
    // The header pages were closed for the download (the worker updates the header file).
    EXPECT_EQ(main.HeaderWindowsKind, 0);
    EXPECT_EQ(main.menuProgramHeaders->text().toStdString(), "Retrieve Headers");
    EXPECT_EQ(changed_hyd93,
              (std::vector<std::string>{"H_BOX.mgn", "H_BOX/H_BOX.a93", "H_BOX/H_BOX.h93"}));
    // The re-opened initialisation file holds the volumes the worker found.
    EXPECT_FALSE(tamvok::windowed::IniFile().ReadString("Path", "VOL_HYDRUX01", "").empty());

    // XYZ in feet, one file per survey in a folder with a blank in its name; the navigation
    // warning stays off, the datum note is shown.
    const std::string out = work_ + "xyz out/";
    fs::create_directories(out);
    const std::vector<std::string> changed_xyz = download(
        script, main,
        [&](TdialogDownloadOptions& d) {
            script
                .on_dialog("dialogDownloadFormat",
                           [](QDialog& f) {
                               auto& format = static_cast<TdialogDownloadFormat&>(f);
                               format.radiogroupFormat->click(kItemXYZ);
                               format.buttonOK->click();
                           })
                .on_dialog("dialogXyzFormat",
                           [](QDialog& r) {
                               auto& radio = static_cast<tamvok::windowed::TdialogMyRadioGroup&>(r);
                               radio.radiogroupOptions->setItemIndex(0);
                               radio.buttonOK->click();
                           })
                .on_dialog("dialogChooseUnits",
                           [](QDialog& u) {
                               auto& units = static_cast<tamvok::windowed::TdialogChooseUnits&>(u);
                               units.radiogroupUnits->click(1);  // Feet
                               units.buttonOK->click();
                           })
                .on_dialog("dialogWarning", accept_warning)
                .on_dialog("dialogDownloadFolder",
                           [&](QDialog& f) { choose_folder(f, out); });
            d.buttonFormat->click();
            d.radiogroupMode->click(1);
            d.buttonDownload->click();
        },
        "ferrow",
        {"hydzuv", "H_BOX", software_, work_, work_ + "xyz?out/", "NOTUSED", "NOCARTER", "Surveys",
         "dfXYA", "011100111111111111111111", "ZUV31", "10000000", "siNEGATIVE", "duFEET"});
    ASSERT_FALSE(changed_xyz.empty());
    for (const std::string& name : changed_xyz) {
        EXPECT_TRUE(name.rfind("xyz out/", 0) == 0 || name == "H_BOX.mgn" ||
                    name == "H_BOX/H_BOX.h93")
            << name;
    }
    EXPECT_EQ(FrontEnd().DownloadOptions.xyzUnits, "duFEET");
    // Each survey's file holds the soundings the generator wrote into it, in order, their
    // depths in feet, negative (the datum shift moves positions, never depths).
    const auto generated = manifest_records(archive_, "hydzuv");
    size_t files = 0;
    for (const std::string& name : changed_xyz) {
        if (name.rfind("xyz out/", 0) != 0) continue;
        ++files;
        const std::string survey = fs::path(name).stem().string();
        ASSERT_TRUE(generated.count(survey)) << name;
        std::vector<double> expected_ft;
        for (const ManifestRecord& r : generated.at(survey)) {
            if (r.code == 711 && r.depth_dm != 999999) {
                expected_ft.push_back(-static_cast<double>(r.depth_dm) / 10.0 / 0.3048);
            }
        }
        std::istringstream lines(file_bytes(fs::path(work_) / name));
        std::vector<double> written_ft;
        std::string line;
        while (std::getline(lines, line)) {
            double lon = 0, lat = 0, z = 0;
            std::istringstream fields(line);
            ASSERT_TRUE(fields >> lon >> lat >> z) << name << ": " << line;
            written_ft.push_back(z);
        }
        ASSERT_EQ(written_ft.size(), expected_ft.size()) << name;
        for (size_t k = 0; k < written_ft.size(); ++k) {
            EXPECT_NEAR(written_ft[k], expected_ft[k], 0.051) << name << " record " << k + 1;
        }
    }
    EXPECT_GT(files, 1u);

    // After the download the search results carry the datum in the header line; the search
    // opened again still has the id type of a hydrographic search.
    const std::string mgn = file_bytes(fs::path(work_) / "H_BOX.mgn");
    EXPECT_EQ(mgn.substr(71, 5), "ZUV31");
    script.answer("Save H_BOX Search Files", Answer::kYes);
    main.menuFileItemClick(main.menuFileClose);
    ASSERT_FALSE(FrontEnd().SearchOpen());
    ASSERT_TRUE(main.OpenSearch(work_, "H_BOX"));
    EXPECT_EQ(FrontEnd().IdType, "survids");
    script.answer("Save H_BOX Search Files", Answer::kYes);
    EXPECT_TRUE(main.close());
}

TEST_F(DownloadEndToEnd, TracklineAsMgd77WithCarterAndAsMapInfo) {
    install_case("T_BOX");
    Script script;
    TformSearchMain main;
    open(main, "T_BOX");

    // Header pages of the MGD77 kind: the first survey's fields.
    main.menuProgramItemClick(main.menuProgramHeaders);
    ASSERT_EQ(main.HeaderWindowsKind, kKindTrackline);
    THeaderPage* page1 = main.HeaderPages.page1;
    THeaderPage* page2 = main.HeaderPages.page2;
    ASSERT_NE(dynamic_cast<TchildMGD77A*>(page1), nullptr);
    const std::string h77 = file_bytes(fs::path(work_) / "T_BOX" / "T_BOX.h77");
    EXPECT_EQ(field_text(page1, "editSurvId"), header_columns(h77, 1, 1, 2, 9));
    EXPECT_EQ(field_text(page1, "editVaskId"), header_columns(h77, 1, 1, 15, 22));
    EXPECT_EQ(field_text(page1, "editChief"), header_columns(h77, 1, 2, 47, 78));
    EXPECT_EQ(field_text(page1, "editStartPort"), header_columns(h77, 1, 4, 9, 40));
    EXPECT_EQ(field_text(page2, "editTopLat"), header_columns(h77, 1, 11, 41, 43));
    EXPECT_EQ(field_text(page2, "editMagRefFieldCode"), header_columns(h77, 1, 13, 18, 19));
    EXPECT_EQ(field_text(page2, "editIds1"), header_columns(h77, 1, 16, 4, 78));
    main.menuProgramItemClick(main.menuProgramHeaders);  // Close Headers
    EXPECT_EQ(main.HeaderWindowsKind, 0);

    // MGD77 with Carter's correction: the trackline defaults, one file.
    const std::vector<std::string> changed_a77 = download(
        script, main,
        [&](TdialogDownloadOptions& d) {
            EXPECT_TRUE(d.CheckBoxCarter->isChecked());
            script.on_dialog("dialogDownloadSave",
                             [](QDialog& f) { f.done(QDialog::Accepted); });
            d.buttonDownload->click();
        },
        "tisselm",
        {"trkrux", "T_BOX", software_, work_, work_ + "T_BOX/", "T_BOX.a77", "CARTER", "Single",
         "dfA77", k24, "ZUV00", "11111111", "siNEGATIVE", "duMETERS"});
    EXPECT_EQ(changed_a77, (std::vector<std::string>{"T_BOX.mgn", "T_BOX/T_BOX.a77"}));
    // The file holds, in survey order, every record the generator wrote inside the search box
    // (35 to 45 N, 49 to 41 W) of the surveys found, at the positions it wrote (no datum
    // conversion of trackline data).
    {
        const std::string bytes = file_bytes(archive_ / "manifest" / "trkrux.json");
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(bytes));
        std::vector<std::string> expected;
        std::map<std::string, std::vector<std::string>> inside;  // survey id -> "lat lon"
        std::map<std::string, std::string> voldir;               // survey id -> volume folder
        for (const QJsonValue& s : doc.object().value("surveys").toArray()) {
            const std::string id = s.toObject().value("survey_id").toString().trimmed().toStdString();
            voldir[id] = s.toObject().value("voldir").toString().toStdString();
            for (const QJsonValue& r : s.toObject().value("records").toArray()) {
                const int64_t lat = r.toArray()[0].toInteger();
                const int64_t lon = r.toArray()[1].toInteger();
                if (lat > 3500000 && lat < 4500000 && lon > -4900000 && lon < -4100000) {
                    inside[id].push_back(std::to_string(lat) + " " + std::to_string(lon));
                }
            }
        }
        const std::string mgn = file_bytes(fs::path(work_) / "T_BOX.mgn");
        std::istringstream mgn_lines(mgn);
        std::string line;
        std::getline(mgn_lines, line);
        std::vector<std::string> found;
        while (std::getline(mgn_lines, line) && line.rfind("99999999", 0) != 0) {
            if (line.size() < 17 || line[0] == ' ') continue;  // polygon vertices
            found.push_back(QString::fromStdString(line.substr(9, 8)).trimmed().toStdString());
        }
        // The worker fetches the surveys volume folder by volume folder (results order within
        // one folder).
        std::stable_sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
            return voldir[a] < voldir[b];
        });
        for (const std::string& id : found) {
            for (const std::string& at : inside[id]) expected.push_back(id + " " + at);
        }
        std::vector<std::string> written;
        std::istringstream a77(file_bytes(fs::path(work_) / "T_BOX" / "T_BOX.a77"));
        while (std::getline(a77, line)) {
            ASSERT_GE(line.size(), 44u);
            written.push_back(QString::fromStdString(line.substr(1, 8)).trimmed().toStdString() +
                              " " + std::to_string(std::stoll(line.substr(27, 8))) + " " +
                              std::to_string(std::stoll(line.substr(35, 9))));
        }
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(written.size(), expected.size());
        for (size_t k = 0; k < std::min(written.size(), expected.size()); ++k) {
            ASSERT_EQ(written[k], expected[k]) << "record " << k + 1;
        }
    }

    // MapInfo of the corrected depths, one pair of files per survey, data inside the search
    // area.
    const std::string out = work_ + "mapinfo/";
    fs::create_directories(out);
    const std::vector<std::string> changed_mid = download(
        script, main,
        [&](TdialogDownloadOptions& d) {
            script
                .on_dialog("dialogDownloadFormat",
                           [](QDialog& f) {
                               auto& format = static_cast<TdialogDownloadFormat&>(f);
                               format.radiogroupFormat->click(kItemMapInfo);
                               format.listFields->item(4)->setSelected(true);
                               emit format.listFields->itemClicked(format.listFields->item(4));
                               format.buttonOK->click();
                           })
                .on_dialog("dialogDownloadFolder", [&](QDialog& f) { choose_folder(f, out); });
            d.buttonFormat->click();
            d.radiogroupMode->click(2);
            d.buttonDownload->click();
        },
        "tisselm",
        {"trkrux", "T_BOX", software_, work_, out, "NOTUSED", "CARTER", "Multiple", "dfMID",
         "000001100100000000000000", "ZUV00", "11000000", "siNEGATIVE", "duMETERS"});
    size_t mid = 0;
    size_t mif = 0;
    for (const std::string& name : changed_mid) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".mid") ++mid;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".mif") ++mif;
    }
    EXPECT_GT(mid, 0u);
    EXPECT_EQ(mid, mif);
    EXPECT_EQ(FrontEnd().DownloadOptions.FileType, "dfMID");
    // The next showing keeps the MapInfo choice.
    TdialogDownloadOptions again;
    again.SearchKey = "T_BOX";
    again.DatabaseId = "trkrux";
    again.PolygonCount = 1;
    again.Prepare(FrontEnd().DownloadOptions);
    EXPECT_EQ(again.Model.Options.FileType, "dfMID");
    script.answer("Save T_BOX Search Files", Answer::kYes);
    EXPECT_TRUE(main.close());
}

TEST_F(DownloadEndToEnd, WykAsBinaryHyd93) {
    install_case("W_BOX");
    Script script;
    TformSearchMain main;
    open(main, "W_BOX");
    EXPECT_EQ(FrontEnd().DownloadOptions.FileType, "dfB93");

    // The Wyk defaults, one file of the data in the search area; no navigation warning and no
    // datum note for Wyk data left in its own datum.
    const std::vector<std::string> changed_b93 = download(
        script, main,
        [&](TdialogDownloadOptions& d) {
            EXPECT_FALSE(d.CheckBoxCarter->isEnabled());
            script.on_dialog("dialogDownloadSave", [](QDialog& f) {
                EXPECT_EQ(fs::path(static_cast<QFileDialog&>(f).selectedFiles().front().toStdString())
                              .filename(),
                          "W_BOX.b93");
                f.done(QDialog::Accepted);
            });
            d.buttonDownload->click();
        },
        "ferrow",
        {"wykrux", "W_BOX", software_, work_, work_ + "W_BOX/", "W_BOX.b93", "NOCARTER", "Single",
         "dfB93", k24, "ZUV00", "11111111", "siNEGATIVE", "duMETERS"});
    EXPECT_EQ(changed_b93, (std::vector<std::string>{"W_BOX.mgn", "W_BOX/W_BOX.b93"}));

    // The file holds the 14-byte records the generator wrote inside the search box (43.5 to
    // 49 N, 64 to 61.5 W), volume folder by volume folder in results order within one.
    const auto generated = manifest_records(archive_, "wykrux");
    const std::string json = file_bytes(archive_ / "manifest" / "wykrux.json");
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    std::map<std::string, std::string> voldir;  // Wyk number -> volume folder
    std::map<std::string, std::string> survey_of;  // Wyk number -> survey id
    for (const QJsonValue& s : doc.object().value("surveys").toArray()) {
        const QJsonObject o = s.toObject();
        voldir[o.value("number").toString().toStdString()] = o.value("voldir").toString().toStdString();
        survey_of[o.value("number").toString().toStdString()] =
            o.value("survey_id").toString().trimmed().toStdString();
    }
    std::istringstream mgn(file_bytes(fs::path(work_) / "W_BOX.mgn"));
    std::string line;
    std::getline(mgn, line);
    std::vector<std::string> found;
    while (std::getline(mgn, line) && line.rfind("99999999", 0) != 0) {
        if (line.size() < 17 || line[0] == ' ') continue;  // polygon vertices
        found.push_back(line.substr(0, 8));
    }
    std::stable_sort(found.begin(), found.end(),
                     [&](const std::string& a, const std::string& b) { return voldir[a] < voldir[b]; });
    std::vector<std::string> expected;
    for (const std::string& number : found) {
        ASSERT_TRUE(survey_of.count(number)) << number;
        for (const ManifestRecord& r : generated.at(survey_of[number])) {
            if (r.lat_udeg > 43500000 && r.lat_udeg < 49000000 && r.lon_udeg > -64000000 &&
                r.lon_udeg < -61500000) {
                expected.push_back(std::to_string(r.lat_udeg) + " " + std::to_string(r.lon_udeg) +
                                   " " + std::to_string(r.depth_dm) + " " + std::to_string(r.code));
            }
        }
    }
    const std::string b93 = file_bytes(fs::path(work_) / "W_BOX" / "W_BOX.b93");
    ASSERT_EQ(b93.size() % 14, 0u);
    std::vector<std::string> written;
    for (size_t at = 0; at < b93.size(); at += 14) {
        auto i32 = [&](size_t k) {
            uint32_t v = 0;
            for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(b93[at + k + b]);
            return static_cast<int32_t>(v);
        };
        const int16_t code = static_cast<int16_t>(static_cast<uint8_t>(b93[at + 12]) |
                                                  (static_cast<uint8_t>(b93[at + 13]) << 8));
        written.push_back(std::to_string(i32(0)) + " " + std::to_string(i32(4)) + " " +
                          std::to_string(i32(8)) + " " + std::to_string(code));
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(written.size(), expected.size());
    for (size_t k = 0; k < std::min(written.size(), expected.size()); ++k) {
        ASSERT_EQ(written[k], expected[k]) << "record " << k + 1;
    }
    script.answer("Save W_BOX Search Files", Answer::kYes);
    EXPECT_TRUE(main.close());
}
