// The files a plot run writes besides its PostScript: the names of per-frame files, made from
// survey ids, platforms or sources, and the conversion script <key>.scr; and the output file
// that is written under a temporary name and takes its own name only when it is complete, so
// that a failed run never leaves a half-written plot in place of an earlier one.
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

namespace tamvok::orvelle {

// A plain file name from text read in a data file: trailing blanks cut, every character but
// letters, digits, blank, ".", ",", "-" and "_" replaced by "_", a leading ".", "-" or blank
// replaced too, "_" for no text.
std::string frame_file_stem(std::string_view text);

// The names of the per-frame files of a run: "<stem>.ps", and "<stem>_2.ps", "<stem>_3.ps"...
// for a stem met again, so that no frame overwrites another.
class FrameFileNames {
  public:
    std::string next(std::string_view text);

  private:
    std::set<std::string> used_;
};

// Text quoted for a POSIX shell: in single quotes, each single quote as '\''.
std::string shell_quote(std::string_view text);
// The first line of the conversion script.
inline constexpr std::string_view kScriptHeading = "#!/bin/sh";
// The script's line converting one plot file to PDF: convert '<name>.ps' '<name>.pdf'.
std::string conversion_line(std::string_view ps_name);

// A text file written under "<name>.part" and renamed to its name by commit().
class OutputFile {
  public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates the temporary file; false when it cannot be created.
    bool open(const std::filesystem::path& path);
    bool is_open() const { return out_.is_open(); }
    std::ofstream& stream() { return out_; }
    const std::filesystem::path& path() const { return path_; }
    // Closes the file and gives it its name (replacing a file of that name); false when
    // writing or renaming failed (the temporary file is then removed).
    bool commit();
    // Closes and removes the temporary file.
    void discard();

  private:
    std::filesystem::path path_;
    std::filesystem::path temp_;
    std::ofstream out_;
};

}  // namespace tamvok::orvelle
