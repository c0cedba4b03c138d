/*
 * Runs a console dialogue that joins survey headers with their data records or writes the headers
 * out as files or web pages. The chosen search fixes the kind and the header file, the menu fixes
 * the mode and extension, and then each header is handled in turn. Answers are kept in members
 * that later steps read, so the steps cannot change places. DataFile finds and copies a survey's
 * records by its eight-character id, and output goes through ReplacingFile, committed once its
 * content is complete. Failures print their lines and leave by throwing ProgramStop.
 */
#include "worker_utilities/marbrin/marbrin.h"

#include <fstream>
#include <initializer_list>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "formats/fields.h"
#include "formats/format_error.h"
#include "formats/search_results.h"
#include "platform/paths.h"
#include "worker_common/basic_interface.h"
#include "worker_common/file_dialogs.h"
#include "worker_common/ini_routines.h"
#include "worker_common/startup_menus.h"
#include "worker_utilities/marbrin/header_pages.h"
#include "worker_utilities/utility_run.h"

namespace tamvok::utilities::marbrin {

namespace fs = std::filesystem;

namespace {

constexpr DataKind kMgd77{"MGD77", ".h77", ".a77", ".m77", 120, 2};
// The width 37 is the sum of the record's fields A8, F9.6, F10.6, F6.1, I1 and I3: 8 + 9 + 10 + 6
// + 1 + 3. The id is the first of them, hence column 1.
constexpr DataKind kHyd93{"HYD93", ".h93", ".a93", ".c93", 37, 1};
// No data file is read for this kind: menu() goes straight to kHeaders, so the zero width and
// column are not used.
constexpr DataKind kAro88{"ARO88", ".h88", "", ".h88", 0, 0};

// Equal to the width of the id fields taken from the header, so that ids from both files compare
// as whole strings.
constexpr int kIdWidth = 8;

enum class Mode { kSingle, kMultiple, kHeaders, kWebPages };

std::string text(std::string_view s) {
    return std::string(s);
}

// The first line of a text file without its line end; nothing when it cannot be read.
std::optional<std::string> first_line(const fs::path& path) {
    // Binary mode keeps a CR on every platform, and it is removed by hand below. An empty file
    // counts as unreadable, since getline finds nothing; an empty first line gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A data file of the download: records one per line (CR LF or LF), each at most the
// record width (shorter records count as blank-padded), the survey id in fixed columns.
class DataFile {
  public:
    // The file is opened from path_, because the parameter has been moved from by then. A failed
    // open does not throw; the caller checks is_open(). kind is kept by reference and must outlive
    // the object.
    DataFile(fs::path path, const DataKind& kind) : path_(std::move(path)), kind_(kind) {
        in_.open(path_, std::ios::binary);
    }
    bool is_open() const { return in_.is_open() && in_.good(); }
    const fs::path& path() const { return path_; }

    // Where a record starts: its byte offset and its line number (from 1).
    struct Place {
        // The defaults mean the start of the file, which is what survey() passes in kMultiple.
        std::streamoff offset = 0;
        int64_t line = 1;
    };

    // The first record of every survey id, in one pass. False on a read error.
    bool index(std::map<std::string, Place>& first) {
        // An earlier read to the end leaves the stream in a failed state, in which seekg would do
        // nothing.
        in_.clear();
        in_.seekg(0);
        Place place;
        std::string line;
        while (true) {
            // The offset is taken before the line is read, so it points at the record's start. At
            // the end of the file tellg may give -1, but the getline after it fails and that value
            // is not stored.
            place.offset = in_.tellg();
            if (!std::getline(in_, line)) break;
            first.try_emplace(record_id(line), place);
            ++place.line;
        }
        return !in_.bad();
    }

    // The record's survey id (8 characters, blank-padded).
    std::string record_id(std::string_view line) const {
        // index() passes lines with their CR, which would otherwise become part of the id in a
        // short record.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Columns count from 1, string positions from 0: column 2 becomes 1, and the id takes
        // positions 1 to 8.
        const size_t at = static_cast<size_t>(kind_.id_column - 1);
        // substr throws when it starts beyond the end, so a record too short to reach the id
        // column is read from its end and gives eight blanks.
        std::string id(line.substr(std::min(at, line.size()), kIdWidth));
        id.resize(kIdWidth, ' ');
        return id;
    }

    enum class CopyResult { kDone, kReadError, kLongRecord };

    // Copies the records from place while their survey id is id, each written at full
    // width with CR LF; count := the records copied. A record longer than the record
    // width stops the copy (kLongRecord, long_line := its line number).
    CopyResult copy(Place place, const std::string& id, ReplacingFile& out, int64_t& count,
                    int64_t& long_line) {
        count = 0;
        // Copying the file's last survey sets the end and fail marks, and the next header may name
        // a survey further up, so they are cleared before the seek.
        in_.clear();
        in_.seekg(place.offset);
        std::string line;
        for (int64_t number = place.line; std::getline(in_, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Stops at the first record with another id, so a survey's records must stand together
            // in the file. The comparison needs an id of exactly eight characters.
            if (record_id(line) != id) return CopyResult::kDone;
            // Trailing blanks do not count: a HYD93 line of 40 characters with three blanks at its
            // end is accepted and written with 37.
            if (formats::trim_right(line).size() > static_cast<size_t>(kind_.record_width)) {
                long_line = number;
                return CopyResult::kLongRecord;
            }
            out.write_line(formats::format_a(line, static_cast<size_t>(kind_.record_width)));
            ++count;
        }
        return in_.bad() ? CopyResult::kReadError : CopyResult::kDone;
    }

  private:
    fs::path path_;
    const DataKind& kind_;
    std::ifstream in_;
};

class Marbrin {
  public:
    explicit Marbrin(platform::Console& console) : console_(console), title_(console) {}

    // menu() needs kind_ from choose_search(), record_length_question() needs mode_, and
    // open_single() needs the extension set in menu(). In kSingle nothing is committed before
    // close(), after the last survey.
    void run() {
        start();
        choose_search();
        read_headers();
        menu();
        record_length_question();
        console_.write_line("");
        if (mode_ == Mode::kSingle) open_single();
        for (const formats::HEADER_RECORD_SET& header : headers_) survey(header);
        close();
    }

  private:
    // Lines written in the window, then a stop.
    [[noreturn]] void fail(std::initializer_list<std::string> lines) {
        for (const std::string& line : lines) console_.write_line(line);
        throw ProgramStop{kExitFailed};
    }

    void line(const std::string& s) { console_.write_line(s); }

    // Works on a buffer of 96 blanks, and the result may still end in blanks. A value that does
    // not fit gives a message and a blank folder, and the program goes on.
    std::string ini_folder(const char* key) {
        std::string value(96, ' ');
        int16_t length = 0;
        try {
            GET_INI_STRING(title_.ini_path, "Path", key, " ", value, length);
        } catch (const formats::FieldTooLong&) {
            line(std::string("[Path] ") + key +
                 " of the initialisation file is too long; not used");
            value = std::string(96, ' ');
        }
        return value;
    }

    void start() {
        help_.help_page = formats::format_a(kHelpMarbrin, 24);
        INITIALSETTINGS(console_, help_);
        title_.TITLE_BOX("Tamvok Header/Data Utility Program", "Tamvok Marbrin");
        work_ = ini_folder("WORK");
        help_.path_help = ini_folder("HELP");
    }

    void welcome() {
        line("WELCOME TO Tamvok Header/Data Utility Programm");
        line("");
        line("Click Help for Operating Procedures");
        line("NOTE:");
        line("You must have run Tamvok Task: Retrieve Headers.");
        line("");
        wait_key(console_, "Press any Key to Start");
        line("");
    }

    // Until a search with a header file of a kind this program handles is chosen.
    void choose_search() {
        // Two loops: a file name without a usable key brings back only the dialog, while a wrong
        // database or a lacking headers file starts again with the welcome text.
        while (true) {
            welcome();
            std::string folder;
            std::string key;
            while (true) {
                folder = work_;
                // Twelve characters hold a key of up to eight and the four of .mgn.
                std::string file(12, ' ');
                std::string ext = formats::format_a(".mgn", 4);
                if (!OPEN_FILE_DIALOG(console_, folder, file, "Search Results File (*.mgn)", ext,
                                      "Open Search Results File")) {
                    // Closing the dialog without a choice is a normal end; running out of input is
                    // reported with an exit code of its own.
                    throw ProgramStop{console_.input_ended() ? kExitNoInput : kExitDone};
                }
                if (std::optional<std::string> k = search_key_of(file)) {
                    key = *k;
                    break;
                }
            }
            key_ = key;
            // The key is appended directly, so the dialog's folder has to end with a separator.
            // With key ABC the results file is ABC.mgn in that folder, and ABC.h77 of an MGD77
            // search lies one level down in ABC/.
            search_folder_ = std::string(formats::trim_right(folder)) + key + "/";
            const fs::path results = std::string(formats::trim_right(folder)) + key + ".mgn";
            const std::optional<std::string> header_line = first_line(results);
            const std::string database =
                header_line ? formats::mgn_header_database(*header_line) : std::string();
            const std::optional<DataKind> kind = data_kind_for_database(database);
            if (!kind) {
                line("ERROR, the search results file " + results.string() + " is of database '" +
                     database + "'");
                line("Only trackline (MGD77), hydrographic (HYD93) and ARO88 headers can be used");
                continue;
            }
            kind_ = *kind;
            header_path_ = search_folder_ + key + text(kind_.header_extension);
            std::error_code ec;
            if (!fs::is_regular_file(header_path_, ec)) {
                line("ERROR, Cannot find Headers File");
                line("Incorrect Path or Retrieve Headers Task not run");
                line("Looked for: " + header_path_.string());
                continue;
            }
            return;
        }
    }

    void read_headers() {
        std::ifstream probe(header_path_, std::ios::binary);
        if (!probe) fail({"ERROR, Cannot open Headers File:" + header_path_.string()});
        try {
            headers_ = formats::read_header_file(header_path_);
        } catch (const formats::FormatError& e) {
            fail({"ERROR in Input Headers File Read", e.what()});
        }
    }

    void menu() {
        // An ARO88 search skips the questions, so by_survey_id_ stays false and the files are
        // named by Vask number.
        if (kind_.name == kAro88.name) {
            mode_ = Mode::kHeaders;
            output_extension_ = text(kind_.header_extension);
            return;
        }
        const std::string type(kind_.name);
        while (true) {
            line("");
            line("S - Combine Headers with Single " + type + " data file");
            line("M - Combine Headers with Multiple " + type + " data files");
            line("H - Create Individual " + type + " Header files from single file");
            line("W - Create MGD77/HYD93 Header web (HTML) pages from single file");
            // Exactly one letter is accepted after trailing blanks are dropped; a longer word
            // shows the menu again.
            const std::string choice(
                formats::trim_right(answer(console_, "Enter S or M or H or W =>")));
            if (choice == "S" || choice == "s") {
                mode_ = Mode::kSingle;
                output_extension_ = text(kind_.join_extension);
                return;
            }
            if (choice == "M" || choice == "m") {
                mode_ = Mode::kMultiple;
                output_extension_ = text(kind_.join_extension);
                data_folder_question();
                return;
            }
            if (choice == "H" || choice == "h") {
                mode_ = Mode::kHeaders;
                output_extension_ = text(kind_.header_extension);
                survey_id_question();
                return;
            }
            if (choice == "W" || choice == "w") {
                mode_ = Mode::kWebPages;
                // survey() writes the same extension itself; this one is for the closing message.
                output_extension_ = ".htm";
                survey_id_question();
                if (kind_.name == kHyd93.name) datum_question();
                return;
            }
        }
    }

    void survey_id_question() {
        const char c = first_character(
            answer(console_, "Use Surv-Id (instead of Vask Id) in File Names? [N] =>"));
        by_survey_id_ = c == 'y' || c == 'Y';
    }

    void datum_question() {
        while (true) {
            line("Enter Horizontal Datum for Records");
            line("   0 = Leave it be");
            line("   1 = Blank");
            line("   2 = NAD27");
            line("   3 = NAD83");
            const std::optional<int32_t> n = free_integer(answer(console_, ""));
            if (!n || *n < 0 || *n > 3) continue;
            switch (*n) {
                case 1:
                    datum_ = RecordDatum{std::string(5, ' '), std::string(34, ' ')};
                    break;
                case 2:
                    datum_ =
                        RecordDatum{"ZUV06", formats::format_a("North American Datum 1927", 34)};
                    break;
                case 3:
                    datum_ =
                        RecordDatum{"ZUV31", formats::format_a("North American Datum of 1983", 34)};
                    break;
                default:
                    datum_.reset();
            }
            return;
        }
    }

    // The folder where the survey data files of the download lie (mode M).
    void data_folder_question() {
        while (true) {
            const std::string given(
                formats::trim(answer(console_, "Enter folder of the downloaded data files [" +
                                                   search_folder_ + "] =>")));
            fs::path folder = given.empty() ? fs::path(search_folder_) : fs::path(given);
            // A relative answer counts from the search folder, not from the program's working
            // folder: data becomes data inside the search folder.
            if (folder.is_relative()) folder = fs::path(search_folder_) / folder;
            std::error_code ec;
            if (fs::is_directory(folder, ec)) {
                data_folder_ = platform::folder_with_slash(folder.string());
                return;
            }
            line("Folder not found: " + folder.string());
        }
    }

    void record_length_question() {
        line("");
        if (mode_ == Mode::kWebPages) {
            record_length_ = 80;
            return;
        }
        while (true) {
            const std::optional<int32_t> n = free_integer(
                answer(console_, "Enter record length of output Headers, 80 or 120 or 1920 =>"));
            if (n && (*n == 80 || *n == 120 || *n == 1920)) {
                record_length_ = *n;
                return;
            }
            line("");
        }
    }

    // Refuses an output that is the header file or the data file being read.
    void refuse_input(const fs::path& output) {
        // Possible when headers are written one by one: a survey whose Vask number equals the
        // search key would get the same folder, name and extension as the headers file.
        if (same_file(output, header_path_)) {
            fail({"ERROR, the output file would replace the Headers File being read:",
                  output.string()});
        }
        // data_ is null when no data file is being read, so it must be set before create() is
        // called for the output.
        if (data_ && same_file(output, data_->path())) {
            fail({"ERROR, the output file would replace the Data File being read:",
                  output.string()});
        }
    }

    std::unique_ptr<ReplacingFile> create(const fs::path& path,
                                          std::initializer_list<std::string> failure) {
        refuse_input(path);
        try {
            return std::make_unique<ReplacingFile>(path);
        } catch (const formats::FormatError&) {
            for (const std::string& s : failure) line(s);
            line("Failed:" + path.string());
            throw ProgramStop{kExitFailed};
        }
    }

    void open_single() {
        data_ =
            std::make_unique<DataFile>(search_folder_ + key_ + text(kind_.data_extension), kind_);
        if (!data_->is_open()) {
            fail({"ERROR, unable to open Data Input file", "Failed:" + data_->path().string(),
                  "Run Tamvok Download Task using " + text(kind_.name) + " Format"});
        }
        // The index is built once here, and survey() looks each header up in it. The output is
        // created only after both checks, so a lacking data file leaves no new output.
        if (!data_->index(first_records_)) {
            fail({"ERROR in " + text(kind_.name) + " Data File pre-read!"});
        }
        output_ =
            create(search_folder_ + key_ + output_extension_, {"ERROR in Output file create!"});
    }

    // The survey's data file in the data folder: named by its Vask number or its survey id.
    std::optional<fs::path> survey_data_file(const formats::HEADER_RECORD_SET& header) const {
        // The Vask number is tried first and wins when files of both names exist.
        for (const std::string& name : {header.field(1, 15, 8), header.field(1, 2, 8)}) {
            const std::string file = std::string(formats::trim(name)) + text(kind_.data_extension);
            // A blank id would leave only the extension as file name; a name that
            // is_plain_file_name refuses is skipped before it is joined to the folder.
            if (!platform::is_plain_file_name(file) || formats::trim(name).empty()) continue;
            const fs::path exact = fs::path(data_folder_) / file;
            std::error_code ec;
            if (fs::is_regular_file(exact, ec)) return exact;
            if (std::optional<fs::path> found = platform::find_nocase(data_folder_, file)) {
                if (fs::is_regular_file(*found, ec)) return found;
            }
        }
        return std::nullopt;
    }

    std::string base_name(const formats::HEADER_RECORD_SET& header) {
        const bool by_id = by_survey_id_ && (mode_ == Mode::kHeaders || mode_ == Mode::kWebPages);
        const std::string raw = by_id ? header.field(1, 2, 8) : header.field(1, 15, 8);
        std::optional<std::string> name = plain_name(raw);
        if (!name) {
            fail({"ERROR, survey " + header.field(1, 15, 8) + " " + header.field(1, 2, 8) +
                  " has no " + (by_id ? "survey id" : "Vask number") + " to name its file"});
        }
        // substr(3) leaves the digits of the kind: 93 of HYD93, so survey AB123 becomes AB123_h93
        // before the extension is added.
        if (by_id && mode_ == Mode::kWebPages) *name += "_h" + text(kind_.name.substr(3));
        return *name;
    }

    void write(ReplacingFile& out, std::string_view bytes) {
        try {
            out.write(bytes);
        } catch (const formats::FormatError& e) {
            fail({"ERROR in Output " + text(kind_.name) + " File record write!", e.what()});
        }
    }

    void commit(ReplacingFile& out) {
        try {
            out.commit();
        } catch (const formats::FormatError& e) {
            fail({"ERROR in Output " + text(kind_.name) + " File record write!", e.what()});
        }
    }

    // Copies the survey's records from place into the output.
    void copy_records(DataFile::Place place, const formats::HEADER_RECORD_SET& header,
                      ReplacingFile& out) {
        int64_t count = 0;
        int64_t long_line = 0;
        DataFile::CopyResult result = DataFile::CopyResult::kDone;
        try {
            result = data_->copy(place, header.field(1, 2, 8), out, count, long_line);
        } catch (const formats::FormatError& e) {
            fail({"ERROR in Output " + text(kind_.name) + " File record write!", e.what()});
        }
        if (result == DataFile::CopyResult::kReadError) {
            fail({"ERROR in " + text(kind_.name) + " Data File read!"});
        }
        if (result == DataFile::CopyResult::kLongRecord) {
            fail({"ERROR in " + text(kind_.name) + " Data File: the record in line " +
                      std::to_string(long_line) + " is longer than " +
                      std::to_string(kind_.record_width) + " characters",
                  "Failed:" + data_->path().string()});
        }
        // In kSingle the place comes from the index and the first record matches. In kMultiple
        // copying starts at the file's first line, so a file that begins with another survey ends
        // here.
        if (count == 0) {
            fail({"ERROR, No records transferred for " + header.field(1, 15, 8) + " " +
                  header.field(1, 2, 8)});
        }
    }

    void survey(const formats::HEADER_RECORD_SET& header) {
        line("");
        const std::string base = base_name(header);
        const std::string type(kind_.name);
        switch (mode_) {
            case Mode::kSingle: {
                // The header goes out before its data, so the combined file alternates between a
                // survey's header and its records.
                write(*output_, header_records(header, record_length_));
                const auto found = first_records_.find(header.field(1, 2, 8));
                // A header without records stops the run, and close() is then not reached, so
                // output_ is not committed.
                if (found == first_records_.end()) {
                    fail({"ERROR Unable to find " + header.field(1, 2, 8) + " in " + type +
                          " Data File!"});
                }
                copy_records(found->second, header, *output_);
                break;
            }
            case Mode::kMultiple: {
                const std::optional<fs::path> input = survey_data_file(header);
                if (!input) {
                    fail({"ERROR, Cannot open " + type + " Data Records File",
                          "Failed:" + data_folder_ +
                              std::string(formats::trim(header.field(1, 15, 8))) +
                              text(kind_.data_extension) + " (or the survey id " +
                              std::string(formats::trim(header.field(1, 2, 8))) + ")",
                          "Run Tamvok Download Task using " + type + " Format"});
                }
                // Stored in data_ so that create() can compare the output with it and
                // copy_records() can read from it.
                data_ = std::make_unique<DataFile>(*input, kind_);
                if (!data_->is_open()) {
                    fail({"ERROR, Cannot open " + type + " Data Records File",
                          "Failed:" + input->string(),
                          "Run Tamvok Download Task using " + type + " Format"});
                }
                std::unique_ptr<ReplacingFile> out =
                    create(search_folder_ + base + output_extension_,
                           {"ERROR in " + type + " Header/Data output file open!"});
                write(*out, header_records(header, record_length_));
                copy_records(DataFile::Place{}, header, *out);
                // Each survey's file is finished on its own, so those before a failing survey stay
                // in place.
                commit(*out);
                data_.reset();
                break;
            }
            case Mode::kHeaders: {
                std::unique_ptr<ReplacingFile> out =
                    create(search_folder_ + base + output_extension_,
                           {"ERROR in " + type + " Header/Data output file open!"});
                write(*out, header_records(header, record_length_));
                commit(*out);
                break;
            }
            case Mode::kWebPages: {
                std::unique_ptr<ReplacingFile> out =
                    create(search_folder_ + base + ".htm",
                           {"ERROR in " + type + " Header output file open!"});
                // ARO88 never comes here, since menu() gives it kHeaders, so anything other than
                // HYD93 is MGD77.
                const PageKind page =
                    kind_.name == kHyd93.name ? PageKind::kHyd93 : PageKind::kMgd77;
                write(*out, header_page(header, page, datum_));
                commit(*out);
                break;
            }
        }
        ++count_;
        line(std::to_string(count_) + ". " + header.field(1, 15, 8) + " " + header.field(1, 2, 8) +
             " Complete!");
    }

    void close() {
        // Only kSingle still has an output open; the other modes committed theirs in survey().
        if (output_) commit(*output_);
        output_.reset();
        data_.reset();
        line("");
        line("END PROGRAM");
        switch (mode_) {
            case Mode::kSingle:
                line("Output is in file " + key_ + output_extension_);
                break;
            case Mode::kMultiple:
                line("Output is in files [Vask Num]" + output_extension_);
                break;
            case Mode::kHeaders:
            case Mode::kWebPages:
                if (!by_survey_id_) {
                    line("Output is in files [Vask Num]" + output_extension_);
                } else if (mode_ == Mode::kHeaders) {
                    line("Output is in files [Survey-Id]" + output_extension_);
                } else {
                    line("Output is in files [Survey-Id]_h" + text(kind_.name.substr(3)) +
                         output_extension_);
                }
                break;
        }
    }

    platform::Console& console_;
    BasicInterface title_;
    HelpPages help_;
    std::string work_ = std::string(96, ' ');
    std::string key_;
    std::string search_folder_;
    // Set by choose_search() before any DataFile is made, and referred to by every DataFile, so it
    // must keep its value from then on.
    DataKind kind_;
    fs::path header_path_;
    std::vector<formats::HEADER_RECORD_SET> headers_;
    Mode mode_ = Mode::kSingle;
    std::string output_extension_;
    bool by_survey_id_ = false;
    std::optional<RecordDatum> datum_;
    std::string data_folder_;
    int record_length_ = 80;
    int count_ = 0;
    std::unique_ptr<DataFile> data_;
    std::map<std::string, DataFile::Place> first_records_;
    std::unique_ptr<ReplacingFile> output_;
};

}  // namespace

std::optional<DataKind> data_kind_for_database(std::string_view database_id) {
    const std::optional<formats::HeaderKind> kind = formats::header_kind_for_database(database_id);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case formats::HeaderKind::Mgd77:
            return kMgd77;
        case formats::HeaderKind::Hyd93:
            return kHyd93;
        case formats::HeaderKind::Aro88:
            return kAro88;
        // Known to the header formats but not handled by this program, so it is refused like an
        // unknown database.
        case formats::HeaderKind::Wyk04:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> search_key_of(std::string_view file_name) {
    const size_t dot = file_name.find('.');
    // The key before the first dot must have one to eight characters: ABC.mgn has its dot at 3 and
    // gives ABC, while a name starting with a dot is refused. A second dot fails the next test, as
    // the rest is then longer than .mgn.
    if (dot == std::string_view::npos || dot < 1 || dot > 8) return std::nullopt;
    if (formats::trim_right(file_name.substr(dot)) != ".mgn") return std::nullopt;
    return std::string(file_name.substr(0, dot));
}

// Makes a file name of a header field, with one underscore for each separator or control
// character: A/B 1 becomes A_B 1. Blanks inside stay.
std::optional<std::string> plain_name(std::string_view text) {
    const std::string_view trimmed = formats::trim(text);
    if (trimmed.empty()) return std::nullopt;
    std::string name;
    for (char c : trimmed) {
        // Without the cast a byte above 127 could be negative, count as below 0x20 and be
        // replaced.
        const auto u = static_cast<unsigned char>(c);
        name += (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) ? '_' : c;
    }
    // A name of dots alone has a meaning of its own to file systems, so two dots become two
    // underscores.
    if (name.find_first_not_of('.') == std::string::npos) name.assign(name.size(), '_');
    return name;
}

std::string header_records(const formats::HEADER_RECORD_SET& header, int record_length) {
    const std::string all = header.text();
    std::string out;
    // For 24 lines of 80 characters, 1920 in all, a length of 80 gives 24 records, 120 gives 16
    // and 1920 gives one. The length must be above 0, or the loop would not advance.
    for (size_t at = 0; at < all.size(); at += static_cast<size_t>(record_length)) {
        out += all.substr(at, static_cast<size_t>(record_length));
        out += "\r\n";
    }
    return out;
}

void run_marbrin(platform::Console& console) {
    Marbrin(console).run();
}

}  // namespace tamvok::utilities::marbrin
