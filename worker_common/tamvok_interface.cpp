/*
 * Carries a batch worker from start to exit status. run_worker builds the interface and calls the
 * body, which normally opens the window with TITLE_BOX, reads its arguments and ends through
 * finish or fatal. Both report through MESS_BOX and then throw ProgramStop, which unwinds the body
 * and becomes the status run_worker returns. completion_name and search_folder are shared state:
 * they decide whether and where MESS_BOX writes the completion file, so they must be set before a
 * report that the front-end should see.
 */
#include "worker_common/tamvok_interface.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include "formats/command_lines.h"
#include "formats/fields.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "worker_common/ini_routines.h"

namespace tamvok {

namespace fs = std::filesystem;
using formats::TaskStatusFile;
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;

TamvokInterface::TamvokInterface(std::vector<std::string> args, platform::Console& console)
    : args_(std::move(args)), console_(console), diagnostics_(&console.out()) {}

void TamvokInterface::TITLE_BOX(std::string_view title, std::string_view heading,
                                std::string_view task) {
    console_.set_exit_without_prompt(true);
    // The version is a six-character field: a longer VERSION is cut, not refused.
    int16_t length = 0;
    std::string value(80, ' ');
    try {
        GET_INI_STRING(std::string(platform::kIniFileName), "General", "VERSION", "5.0", value,
                       length);
    } catch (const formats::FieldTooLong&) {
        value = "5.0";
    }
    // A VERSION of 7 to 80 characters is cut here to its first six. One that overflows even the
    // 80-character value has already been replaced by "5.0".
    version = formats::format_a(value, 6);
    about_text = std::string(formats::trim_right(
        formats::format_a(std::string(formats::trim_right(title)) + " Ver " + version, 80)));
    console_.set_about_text(about_text);
    console_.open_window(formats::trim_right(heading));
    // Points diagnostics back at the console, so a stream chosen with set_diagnostics has to be
    // set after this call to stay in effect.
    diagnostics_ = &console_.out();
    // Twelve characters hold a task name of up to eight plus ".FIN"; "tsearch" gives "tsearch.FIN"
    // and one blank. From here on END and ERROR boxes write a completion file.
    completion_name = formats::format_a(std::string(formats::trim_right(task)) + ".FIN", 12);
}

void TamvokInterface::GETTHEMARGS(int32_t position, std::string_view name, std::string& value,
                                  int16_t& length) const {
    if (position != 0) {
        if (position < 0 || static_cast<size_t>(position) > args_.size()) {
            value = formats::format_a("", value.size());
            length = -1;
            return;
        }
        // Positions count from 1 and the vector from 0. The length is taken from the argument
        // itself, not from the stored field: "A?B" read into six characters gives "A B" with three
        // blanks of padding and length 3.
        const std::string& arg = args_[static_cast<size_t>(position) - 1];
        value = formats::queries_as_blanks(formats::format_a(arg, value.size()));
        length = static_cast<int16_t>(arg.size() > 32767 ? 32767 : arg.size());
        return;
    }
    // Position 0 looks at the name instead. A name other than these two leaves value and length as
    // the caller set them.
    if (name == "Swap") {
        value = formats::format_a("NOSWAP", value.size());
        length = 6;
    } else if (name == "PathData") {
        // database_id must be filled in before this request, because its first three characters
        // choose the path. The comparison is case-sensitive and expects small letters.
        std::string kind = database_id.substr(0, 3);
        if (kind == "trk") {
            value = formats::format_a("c:/c77/0000/", value.size());
        } else if (kind == "hyd" || kind == "wyk") {
            value = formats::format_a("c:/b93/0000/", value.size());
        }
        length = 12;
    }
}

void TamvokInterface::NUM_ARGS(int16_t& count) const {
    count = static_cast<int16_t>(args_.size() > 32767 ? 32767 : args_.size());
}

int32_t TamvokInterface::GETTHEDATE() const {
    return platform::today_yyyymmdd();
}

void TamvokInterface::PRINT_HEADING(std::string_view line) {
    console_.write_line(" " + std::string(line));
}

void TamvokInterface::PRINT_DATA(std::string_view line) {
    console_.write_line(" " + std::string(line.substr(0, 80)));
}

bool TamvokInterface::GET_CURRENT_DIRECTORY(std::string& folder, int16_t& length) const {
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    if (ec) return false;
    // The length is measured after the cut, so it cannot exceed the field's width. On a failure
    // above, both outputs keep their old contents.
    folder = formats::format_a(current.string(), folder.size());
    length = static_cast<int16_t>(formats::trim_right(folder).size());
    return true;
}

fs::path TamvokInterface::completion_path() const {
    // The field's padding must go first, or the blanks would become part of the file name.
    std::string name(formats::trim_right(completion_name));
    if (search_folder.empty()) return fs::path(name);
    return fs::path(platform::join(search_folder, name));
}

void TamvokInterface::on_error_close(std::function<void()> close) {
    // Closers run in the order they were added, possibly long after this call, so whatever a
    // closer refers to must still exist when an ERROR box appears.
    closers_.push_back(std::move(close));
}

namespace {

struct KindStyle {
    std::string_view kind;
    BoxButtons buttons;
    int default_button;
    BoxIcon icon;
};

// The kinds MESS_BOX accepts, apart from "TITLE", which it handles before the lookup. The match is
// exact and case-sensitive. A new kind needs a row here, and also a branch in MESS_BOX if it has
// to do more than show a box.
constexpr KindStyle kKinds[] = {
    {"EXCLAMATION", BoxButtons::kOk, 1, BoxIcon::kExclamation},
    {"QUESTION", BoxButtons::kOk, 1, BoxIcon::kQuestion},
    {"STOP", BoxButtons::kOk, 1, BoxIcon::kStop},
    {"ERROR", BoxButtons::kOk, 1, BoxIcon::kStop},
    {"END", BoxButtons::kOk, 1, BoxIcon::kExclamation},
    {"OK", BoxButtons::kOk, 1, BoxIcon::kNone},
    {"OKCANCEL", BoxButtons::kOkCancel, 1, BoxIcon::kNone},
    {"YESNO", BoxButtons::kYesNo, 1, BoxIcon::kNone},
    {"YESNOBUTTON2", BoxButtons::kYesNo, 2, BoxIcon::kNone},
    {"YESNOCANCEL", BoxButtons::kYesNoCancel, 1, BoxIcon::kNone},
    {"YESNOCANCELSTOP", BoxButtons::kYesNoCancel, 1, BoxIcon::kStop},
    {"YESNOCANCELBUTTON2", BoxButtons::kYesNoCancel, 2, BoxIcon::kNone},
    {"YESNOCANCELBUTTON2STOP", BoxButtons::kYesNoCancel, 2, BoxIcon::kStop},
};

std::string_view answer_word(BoxAnswer answer) {
    switch (answer) {
        case BoxAnswer::kOk:
            return kAnswerOk;
        case BoxAnswer::kCancel:
            return kAnswerCancel;
        case BoxAnswer::kYes:
            return kAnswerYes;
        case BoxAnswer::kNo:
            return kAnswerNo;
    }
    // Reached only by a value outside the four enumerators; it gives the caller a valid
    // six-character answer even then.
    return kAnswerOk;
}

}  // namespace

void TamvokInterface::MESS_BOX(std::string_view message, std::string_view title,
                               std::string_view kind_in, std::string& answer,
                               std::optional<BoxAnswer> unattended) {
    std::string_view kind = formats::trim_right(kind_in);
    // Only the box gets the shortened texts. Window lines and the completion file below use the
    // message at its full length.
    std::string shown_message(formats::trim_right(formats::format_a(message, 240)));
    std::string shown_title(formats::trim_right(formats::format_a(title, 80)));
    // "NOFILE" is the starting value of completion_name, so a failure before TITLE_BOX is shown
    // but leaves no completion file.
    bool has_completion = formats::trim_right(completion_name) != "NOFILE";

    if (kind == "TITLE") {
        console_.write_line(message);
        console_.write_line("");
        return;
    }
    const KindStyle* style = nullptr;
    for (const KindStyle& k : kKinds) {
        if (k.kind == kind) style = &k;
    }
    if (style == nullptr) {
        console_.write_line(std::string(kind) + " NOT ENABLED IN MESS_BOX!");
        throw ProgramStop{kExitUnknownKind};
    }

    // An END whose title starts with "TIMER" skips the box and leaves answer unchanged, but still
    // writes its lines and the completion file.
    bool show_box = !(kind == "END" && shown_title.rfind("TIMER", 0) == 0);
    if (show_box) {
        platform::MessageBoxRequest box;
        box.title = shown_title;
        box.text = shown_message;
        box.buttons = style->buttons;
        box.default_button = style->default_button;
        box.icon = style->icon;
        box.unattended = unattended;
        answer = formats::format_a(answer_word(console_.message_box(box)), 6);
    }

    if (kind == "ERROR") {
        console_.write_line("");
        console_.write_line(message);
        std::vector<std::function<void()>> closers;
        // The list is emptied before any closer runs. A closer that itself reports an ERROR then
        // finds no closers left, instead of starting the same ones again.
        closers.swap(closers_);
        for (auto& close : closers) close();
        if (has_completion) {
            // A failed write is only reported in the window. Nothing is thrown, so fatal still
            // reaches its own ProgramStop and the exit status still tells of the error.
            if (!TaskStatusFile::write(completion_path(), TaskStatusFile::kError, message)) {
                console_.write_line("Cannot Write: " + completion_path().string());
            }
            console_.write_line(message);
        }
    } else if (kind == "END") {
        console_.write_line("");
        console_.write_line(message);
        if (has_completion &&
            !TaskStatusFile::write(completion_path(), TaskStatusFile::kEnd, message)) {
            console_.write_line("Cannot Write: " + completion_path().string());
        }
    }
}

void TamvokInterface::MESS_BOX(std::string_view message, std::string_view title,
                               std::string_view kind) {
    std::string answer(6, ' ');
    MESS_BOX(message, title, kind, answer);
}

void TamvokInterface::fatal(std::string_view message, std::string_view title) {
    // The box returns normally, so the throw is what ends the worker. If a closer throws first,
    // that exception leaves here instead.
    MESS_BOX(message, title, "ERROR");
    throw ProgramStop{kExitError};
}

void TamvokInterface::finish(std::string_view message, std::string_view title) {
    MESS_BOX(message, title, "END");
    throw ProgramStop{kExitEnd};
}

int run_worker(int argc, char** argv, const std::function<void(TamvokInterface&)>& body) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // Declared outside the try block because the handler below still needs its closers, completion
    // name and search folder.
    TamvokInterface ti(std::move(args), platform::Console::process());
    try {
        body(ti);
        // A body that simply returns counts as success, but this path writes no completion file;
        // finish does that.
        return kExitEnd;
    } catch (const ProgramStop& stop) {
        return stop.status;
    } catch (const std::exception& failure) {
        try {
            // A closer run by this box may call fatal. The inner handler turns the resulting
            // ProgramStop into an exit status, so that it does not escape from run_worker.
            ti.MESS_BOX(failure.what(), "ERROR", "ERROR");
        } catch (const ProgramStop& stop) {
            return stop.status;
        }
        return kExitError;
    }
}

}  // namespace tamvok
