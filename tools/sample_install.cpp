// The installation side of the sample archive: reference data in the software and
// coastline folders, the help pages and the initialisation file as setup leaves them.
#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/binary.h"
#include "formats/carter_tables.h"
#include "formats/coast_b00.h"
#include "formats/nadcon_grid.h"
#include "formats/tamvok_ini.h"
#include "platform/paths.h"
#include "tools/sample_archive.h"
#include "tools/sample_internal.h"

namespace tamvok::sample::detail {

namespace fs = std::filesystem;

namespace {

// Both the list of required files and the copying loop run over this array, so a name added here
// is at once demanded from the reference folder, opened as a check and copied to the coastline
// folder.
const char* const kCoastFiles[] = {"plimex.b00", "kfs1mres.b00", "zuvconus.b00"};

// The characters are handed to the byte writer one for one, without a terminating zero and without
// any conversion of line ends or character set here.
void write_text(const fs::path& path, const std::string& text) {
    formats::write_file_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Points to string literals, which last as long as the program, so nothing is owned or freed.
struct HelpPage {
    // Serves as the file name below the help folder and as the target of the links typed in the
    // bodies, so renaming a page means changing those links by hand in the other entries.
    const char* file;
    // Appears twice in the page, in the head and as the heading. It is inserted unescaped, so a
    // title with an ampersand or angle bracket would have to carry the entity itself.
    const char* title;
    // Must be finished HTML with its own blocks closed, since help_html adds only the outer frame.
    // Angle brackets meant to be seen are written as entities, as around the key in the name of
    // the criteria file.
    const char* body;
};

// The links between pages are bare file names, so they work only while the pages lie in one
// folder. The contents and index pages are ordinary entries with hand-typed lists: a page added to
// this array is written to disk, but they lead to it only once a link is added to their bodies.
// The text must stay ASCII, since help_html declares that character set.
const HelpPage kHelpPages[] = {
    {"contents.htm", "Contents",
     "<p>The help pages of the Tamvok suite, in the order of a day's work.</p>\n<ul>\n"
     "<li><a href=\"help.htm\">Tamvok Help</a>: what the suite does and where its files "
     "are.</li>\n"
     "<li><a href=\"help_sea.htm\">Searching the inventories</a>: criteria, search keys and "
     "the result listings.</li>\n"
     "<li><a href=\"help_hds.htm\">Survey headers</a>: the header pages of a search.</li>\n"
     "<li><a href=\"help_plt.htm\">Plotting search results</a>: screen plots and PostScript "
     "plots.</li>\n"
     "<li><a href=\"help_dld.htm\">Downloading survey data</a>: exchange formats, Carter's "
     "tables and datum shifts.</li>\n"
     "<li><a href=\"help_mrb.htm\">Marbrin: headers and data</a>: joining headers with "
     "retrieved data.</li>\n"
     "<li><a href=\"help_qw.htm\">The console window</a>: the workers' window, menus and "
     "questions.</li>\n"
     "<li><a href=\"index.htm\">Index</a>: every topic by its keyword.</li>\n</ul>\n"},
    {"index.htm", "Index",
     "<p>Topics by keyword; see also the <a href=\"contents.htm\">contents</a>.</p>\n<ul>\n"
     "<li>Carter's tables: <a href=\"help_dld.htm\">Downloading survey data</a></li>\n"
     "<li>Completion files: <a href=\"help_qw.htm\">The console window</a></li>\n"
     "<li>Criteria: <a href=\"help_sea.htm\">Searching the inventories</a></li>\n"
     "<li>Datum shifts (NADCON): <a href=\"help_dld.htm\">Downloading survey data</a></li>\n"
     "<li>Disc volumes: <a href=\"help.htm\">Tamvok Help</a></li>\n"
     "<li>Exchange formats (MGD77, HYD93, XYZ, MapInfo): <a href=\"help_dld.htm\">Downloading "
     "survey data</a></li>\n"
     "<li>Header pages: <a href=\"help_hds.htm\">Survey headers</a></li>\n"
     "<li>Initialisation file tamvok_.ini: <a href=\"help.htm\">Tamvok Help</a></li>\n"
     "<li>Joined headers and data: <a href=\"help_mrb.htm\">Marbrin</a></li>\n"
     "<li>Listings: <a href=\"help_sea.htm\">Searching the inventories</a></li>\n"
     "<li>Message boxes and questions: <a href=\"help_qw.htm\">The console window</a></li>\n"
     "<li>PostScript plots: <a href=\"help_plt.htm\">Plotting search results</a></li>\n"
     "<li>Search keys: <a href=\"help_sea.htm\">Searching the inventories</a></li>\n</ul>\n"},
    {"help.htm", "Tamvok Help",
     "<p>Tamvok finds, retrieves, converts and plots marine geophysical and hydrographic survey "
     "data distributed on disc volumes.</p>\n"
     "<h2>Programs</h2>\n<ul>\n"
     "<li><b>Tamvok</b>: choose a database, set search criteria, see the results, headers and a "
     "result map, and download the data. See <a href=\"help_sea.htm\">Searching</a> and "
     "<a href=\"help_dld.htm\">Downloading</a>.</li>\n"
     "<li><b>Sondrel</b>: plot, inspect and edit survey data files and grids.</li>\n"
     "<li><b>Kartvex</b>, <b>Vexmold</b>, <b>Litharn</b>: translate grids, make shapefiles, "
     "extract coastlines.</li>\n"
     "<li><b>Marbrin</b>: join and split headers and data (<a "
     "href=\"help_mrb.htm\">help</a>).</li>\n"
     "<li><b>Nembra</b> lists the header of a GRD98 grid; <b>Solvech</b> strips the header from a "
     "grid file; <b>Zindle</b> corrects depths with Carter's tables.</li>\n</ul>\n"
     "<h2>Using the utilities</h2>\n"
     "<p>Nembra and Solvech open in a console window. Choose the grid file in the file dialog; "
     "the program lists the grid's header (Nembra) or writes the grid without its header to the "
     "file you name (Solvech). Answer the questions in the window and press Enter. The Help menu "
     "opens this page; see <a href=\"help_qw.htm\">the console window</a> for its menus.</p>\n"
     "<h2>Folders</h2>\n<p>The initialisation file tamvok_.ini in the software folder names the "
     "software, work, help, coastline and inventory folders and where each disc volume was found "
     "last ([Path] VOL_&lt;volume id&gt;).</p>\n"},
    {"help_sea.htm", "Searching the inventories",
     "<p>The search programs <b>tsearch</b> (trackline databases), <b>zidorez</b> (hydrographic "
     "databases) and <b>wsearch</b> (Wyk databases) are started by Tamvok when you choose "
     "<i>Search</i>. They read the criteria file &lt;key&gt;.cri from the work folder, walk the "
     "database inventory in its sort order and write the search results &lt;key&gt;.mgn, the "
     "header file and the listings &lt;key&gt;.lsl and &lt;key&gt;.lss into the search "
     "folder.</p>\n"
     "<h2>How to search</h2>\n<ol>\n"
     "<li>Choose the database (for example TRKRUX, Marine Trackline Geophysics).</li>\n"
     "<li>Set the criteria: type of data, parameters, sources (institutions, platforms or "
     "coverage types), countries, project and platform words, Vask numbers or survey ids, "
     "polygons, years, dates and scales.</li>\n"
     "<li>Give a search key of up to eight characters and start the search. The search window "
     "echoes every criterion, then lists each survey found and the totals.</li>\n</ol>\n"
     "<p>When a search polygon lies inside one of the database's predefined areas, only the "
     "surveys of that area are tested, which makes the search faster.</p>\n"
     "<p>The search ends with the storage needed for the data found. \"No data with these "
     "criteria found\" means that no survey passed every criterion: widen the criteria and "
     "search again.</p>\n"},
    {"help_dld.htm", "Downloading survey data",
     "<p>The download programs <b>Tisselm</b> (trackline data) and <b>Ferrow</b> (hydrographic "
     "and Wyk data) fetch the surveys of a search from the disc volumes and write them in the "
     "format you choose: MGD77, HYD93 ASCII or binary, XYZ (ASCII or three binary forms) or "
     "MapInfo interchange.</p>\n<h2>How to download</h2>\n<ol>\n"
     "<li>Run a search, then choose <i>Download</i>.</li>\n"
     "<li>Choose the output format, the fields, a single file or one file per survey, and the "
     "output folder. Trackline depths measured as travel times can be corrected with Carter's "
     "tables; hydrographic positions can be converted between NAD 27 and NAD 83.</li>\n"
     "<li>When a survey lies on a volume that is not mounted, the program asks for it: mount the "
     "disc (or the folder holding its copy) and answer OK, or choose Cancel and pick the volume's "
     "cdrrux.vol file in the dialog. The folder is remembered in tamvok_.ini.</li>\n</ol>\n"
     "<p>Each survey's line in the search results gets the number of records delivered.</p>\n"},
    {"help_hds.htm", "Survey headers",
     "<p>The <b>headers</b> program writes the 24-line headers of the surveys of a search into "
     "the header file of the search folder (.h77 trackline, .h93 hydrographic, .h04 Wyk) when "
     "the search did not leave one. Tamvok shows the headers in its header pages; step through "
     "them with Home, Page Up, Page Down and End.</p>\n"
     "<p>Each header line is 80 characters; columns 79-80 hold the line number 01 to 24.</p>\n"},
    {"help_plt.htm", "Plotting search results",
     "<p>The plot program <b>Orvelle</b> draws the tracks or outlines of the surveys of a search, "
     "the search polygons, a coastline, a graticule, a title and a legend, and writes them as a "
     "PostScript file.</p>\n<h2>How to plot</h2>\n<ol>\n"
     "<li>Run a search, then choose <i>Plot</i>.</li>\n"
     "<li>Choose the parameter to plot, the colours (one colour, or by source, platform or "
     "survey), the page, the area and the coastline.</li>\n"
     "<li>Print the PostScript file or view it with a PostScript viewer.</li>\n</ol>\n"},
    {"help_mrb.htm", "Marbrin: headers and data",
     "<p><b>Marbrin</b> joins the header file of a search with the data files downloaded for it "
     "(one file with each survey's header before its records), splits such a file again, and "
     "writes the headers as HTML pages.</p>\n<h2>How to use it</h2>\n<ol>\n"
     "<li>Start Marbrin and choose the task from its menu.</li>\n"
     "<li>Pick the header file and the data file(s) in the file dialogs.</li>\n"
     "<li>The result is written beside the input in the work folder; the window reports each "
     "survey handled.</li>\n</ol>\n"},
    {"help_qw.htm", "The console window",
     "<p>The search, download, header and plot programs and the utilities run in a console "
     "window: their messages appear in it, and a question waits for your answer there.</p>\n"
     "<h2>Menus</h2>\n<ul>\n<li><b>File</b>: Exit ends the program.</li>\n"
     "<li><b>Edit</b>: select text, select all, copy, paste.</li>\n"
     "<li><b>Window</b>: cascade, tile, arrange icons.</li>\n"
     "<li><b>Help</b>: the program's help page, this page, and About.</li>\n</ul>\n"
     "<p>A message box offers its buttons by their first letter; Enter takes the default "
     "button.</p>\n"},
};

// Puts the same frame around each body and ends with a link back to help.htm. That page gets the
// link to itself as well, which spares the frame a special case.
std::string help_html(const HelpPage& page) {
    std::string html;
    html += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"us-ascii\">\n<title>";
    html += page.title;
    html += "</title>\n</head>\n<body>\n<h1>";
    html += page.title;
    html += "</h1>\n";
    html += page.body;
    html += "<p><a href=\"help.htm\">Tamvok Help</a></p>\n</body>\n</html>\n";
    return html;
}

// generic_string gives forward slashes on Windows too, before the text reaches folder_with_slash.
// The folder settings of the initialisation file are built through this function so that they
// share one form.
std::string folder_text(const fs::path& path) {
    return platform::folder_with_slash(path.generic_string());
}

}  // namespace

void write_help_pages(const fs::path& help_folder) {
    // Creates missing parent folders as well and accepts a folder that already exists, so the
    // pages can be written into an archive made earlier. It has to come before the first page is
    // written.
    fs::create_directories(help_folder);
    for (const HelpPage& page : kHelpPages) write_text(help_folder / page.file, help_html(page));
}

// Gives the two Carter names, two names for each NADCON area and the coastline names, in that
// order: two areas would make 2 + 4 + 3 = 9 names. install_reference_data uses the list for its
// presence test but copies in loops of its own, so a new kind of file has to be added in both
// places.
std::vector<std::string> reference_file_names() {
    std::vector<std::string> names = {std::string(formats::kCarterAreaFileName),
                                      std::string(formats::kCarterDataFileName)};
    for (const formats::NadconAreaName& area : formats::kNadconAreas) {
        // One base name yields two file names that differ only in extension. Both are listed,
        // because the area reader is later given the base name alone and the copying loop takes
        // both files.
        names.push_back(std::string(area.base_name) +
                        std::string(formats::kNadconLatitudeExtension));
        names.push_back(std::string(area.base_name) +
                        std::string(formats::kNadconLongitudeExtension));
    }
    for (const char* coast : kCoastFiles) names.push_back(coast);
    return names;
}

// Works in two passes: first the presence of all the files, then check and copy, format by format.
// A missing file is therefore reported before anything is written, while an exception from a later
// reader comes after the earlier groups have been copied.
uint64_t install_reference_data(const fs::path& refdata, const fs::path& software,
                                const fs::path& coast) {
    for (const std::string& name : reference_file_names()) {
        // An absent file and a folder of the same name both count as missing; a symbolic link to a
        // file passes. The first missing name ends the loop, so the message names one file even if
        // several are absent.
        if (!fs::is_regular_file(refdata / name)) {
            throw std::runtime_error("reference data file missing: " + (refdata / name).string());
        }
    }
    uint64_t bytes = 0;
    // Captures the total by reference, so each call adds the size of its file to the sum returned
    // at the end. The file is held in memory whole between reading and writing.
    const auto install = [&](const fs::path& from, const fs::path& to) {
        const std::vector<uint8_t> data = formats::read_file_bytes(from);
        formats::write_file_bytes(to, data);
        bytes += data.size();
    };
    // Every file is read through its format's reader first, so that damaged reference data
    // stops the build instead of reaching the programs.
    formats::read_carter_tables(refdata / formats::kCarterAreaFileName,
                                refdata / formats::kCarterDataFileName);
    // Neither table is copied until the pair has been read together, so an exception from the
    // reader leaves both out of the software folder.
    install(refdata / formats::kCarterAreaFileName, software / formats::kCarterAreaFileName);
    install(refdata / formats::kCarterDataFileName, software / formats::kCarterDataFileName);
    for (const formats::NadconAreaName& area : formats::kNadconAreas) {
        const std::string base(area.base_name);
        // The result is dropped, as the call serves only as a check. It takes the base name
        // without an extension and stands before the inner loop, so neither file of the pair is
        // copied if it throws.
        formats::read_nadcon_area(refdata / base);
        for (std::string_view ext :
             {formats::kNadconLatitudeExtension, formats::kNadconLongitudeExtension}) {
            install(refdata / (base + std::string(ext)), software / (base + std::string(ext)));
        }
    }
    for (const char* name : kCoastFiles) {
        // Constructing the reader is the check; the object is not used afterwards. If the
        // constructor throws, the copy on the next line is skipped.
        formats::CoastB00Reader check(refdata / name);
        install(refdata / name, coast / name);
    }
    return bytes;
}

// Each disc must have at least one marker line, because front() of an empty vector is undefined.
// The folders are built below root as it is passed, so an absolute root is fixed in the file and
// an archive moved elsewhere needs the file written again.
void write_initialisation_file(const fs::path& root, const std::vector<Disc>& discs) {
    // Supplies the starting values for the software folder. The assignments below must follow it,
    // since this one replaces the whole structure.
    formats::TamvokInstallation inst = formats::installation_in(folder_text(root / "software"));
    inst.datetime = std::string(kSampleInstallStamp);
    inst.work = folder_text(root / "work");
    inst.coast = folder_text(root / "coast");
    // Both settings get the parent of the disc folders; the folder of each single disc is recorded
    // separately in inst.volumes.
    inst.voldir = folder_text(root / "volumes");
    inst.setupcd = folder_text(root / "volumes");

    // Keyed by volume id, so an id named by several discs still gives one entry. The map is
    // sorted, which puts the entries in order of id whatever the order of the discs.
    std::map<std::string, std::string> volume_folders;
    for (const Disc& disc : discs) {
        // disc.folder must be a relative name: joining an absolute path with the / operator would
        // discard root and volumes.
        const std::string folder = folder_text(root / "volumes" / disc.folder);
        // Assignment replaces an earlier entry, so when two discs list the same id, the later disc
        // in the vector wins.
        for (const std::string& id : disc.volume_ids) volume_folders[id] = folder;
        // A disc of several volumes is remembered under the id of its first line too.
        const std::string first = disc.marker_lines.front().substr(0, 8);
        // Unlike the loop above, this keeps an entry that already exists. A first line "VOL00001
        // DATA" gives the id VOL00001, which is added only if neither this disc nor an earlier one
        // has entered it. A line shorter than eight characters is used whole.
        if (!volume_folders.count(first)) volume_folders[first] = folder;
    }
    for (const auto& [id, folder] : volume_folders) inst.volumes.push_back({id, folder});

    // The three data sets share this one folder and differ in key and title; their last two fields
    // stay empty.
    const std::string inventory = folder_text(root / "inventory");
    inst.data_sets.push_back(
        {"TRKRUX", "Marine Trackline Geophysics Inventory", inventory, std::nullopt, {}});
    inst.data_sets.push_back(
        {"HYDZUV", "Zuv Hydrographic Surveys Inventory", inventory, std::nullopt, {}});
    inst.data_sets.push_back(
        {"WYKRUX", "Wyk Master Bathymetry Database", inventory, std::nullopt, {}});
    formats::write_installation_ini(root / "software" / "tamvok_.ini", inst);
}

}  // namespace tamvok::sample::detail
