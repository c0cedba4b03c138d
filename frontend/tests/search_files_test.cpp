// Search keys, the files of a search, and the search a command-line file names.
#include "frontend/search_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/tests/test_files.h"
#include "windowed_common/general_helpers.h"

namespace fs = std::filesystem;
using namespace tamvok::frontend;
using tamvok::testing::TempDir;

namespace {

// Creates the parent folders first, since opening a stream for writing does not. The file is
// closed at the end of the statement and can be checked or deleted right away.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// A search as the workers leave it: criteria, results and the search folder's files.
void make_search(const std::string& work, const std::string& key) {
    // Names are joined as plain text, so work must end with a slash.
    touch(work + key + ".cri");
    touch(work + key + ".mgn");
    for (const char* ext : {".lsl", ".lss", ".h93"}) touch(work + key + "/" + key + ext);
    touch(work + key + "/SEARCH.FIN");
}

}  // namespace

// Both ends of the length are tried: eight characters pass, none or nine fail. Lower case is
// refused here and not converted. Dots and slashes are refused too, so a key can't act as a path
// when it is joined to the work folder.
TEST(SearchKey, TakesOneToEightOfTheKeyAlphabet) {
    EXPECT_TRUE(is_search_key("H_BOX"));
    EXPECT_TRUE(is_search_key("A1234567"));
    EXPECT_FALSE(is_search_key(""));
    EXPECT_FALSE(is_search_key("ABCDEFGHI"));
    EXPECT_FALSE(is_search_key("h_box"));
    EXPECT_FALSE(is_search_key("A-B"));
    EXPECT_FALSE(is_search_key(".."));
    EXPECT_FALSE(is_search_key("A/B"));
    EXPECT_FALSE(is_search_key("A B"));
}

TEST(SearchKey, FieldTakesTheAlphabetInUpperCaseAlsoWhenPasted) {
    EXPECT_EQ(filter_key_text("ab-1"), "AB1");
    // Ten characters are pasted and the tenth survives, so the limit of eight applies to the
    // characters kept and not to those typed.
    EXPECT_EQ(filter_key_text("h_box/../x"), "H_BOXX");
    EXPECT_EQ(filter_key_text("abcdefghijk"), "ABCDEFGH");
    EXPECT_EQ(filter_key_text(" \t\r\n"), "");
    EXPECT_EQ(key_character('z'), 'Z');
    EXPECT_EQ(key_character('_'), '_');
    // No value means the character is dropped, which is how the dot disappears from pasted text.
    EXPECT_FALSE(key_character('.').has_value());
}

TEST(SearchFiles, DeleteRemovesOnlyThatSearchsFiles) {
    TempDir dir("delete_search");
    const std::string work = dir.folder();
    make_search(work, "ONE");
    make_search(work, "TWO");
    touch(work + "ONE/download.a93");  // a user's file in the search folder goes too
    touch(work + "unrelated.txt");
    EXPECT_TRUE(DeleteSearchFiles(work, "ONE"));
    EXPECT_FALSE(fs::exists(work + "ONE.cri"));
    EXPECT_FALSE(fs::exists(work + "ONE.mgn"));
    // The folder itself goes as well, since it held nothing but plain files that could be deleted.
    EXPECT_FALSE(fs::exists(work + "ONE"));
    EXPECT_TRUE(fs::exists(work + "TWO.cri"));
    EXPECT_TRUE(fs::exists(work + "TWO.mgn"));
    EXPECT_TRUE(fs::exists(work + "TWO/TWO.lsl"));
    EXPECT_TRUE(fs::exists(work + "TWO/SEARCH.FIN"));
    EXPECT_TRUE(fs::exists(work + "unrelated.txt"));
}

struct BadKeyCase {
    // The quotes make the empty key visible in the test output.
    friend void PrintTo(const BadKeyCase& c, std::ostream* os) { *os << "'" << c.key << "'"; }
    std::string key;
};

class DeleteWithBadKey : public ::testing::TestWithParam<BadKeyCase> {};

// A file named ".mgn" (an empty key), or a key with path characters, never reaches the work
// folder's other files.
TEST_P(DeleteWithBadKey, DeletesNothing) {
    TempDir dir("delete_bad_key");
    const std::string work = dir.folder();
    make_search(work, "KEEP");
    // With an empty key, joining the work folder, the key and the ending gives exactly these two
    // names, so they would be the first to go.
    touch(work + ".mgn");
    touch(work + ".cri");
    EXPECT_FALSE(DeleteSearchFiles(work, GetParam().key));
    EXPECT_TRUE(fs::exists(work + "KEEP.mgn"));
    EXPECT_TRUE(fs::exists(work + "KEEP/KEEP.lsl"));
    EXPECT_TRUE(fs::exists(work + ".mgn"));
    EXPECT_TRUE(fs::exists(work + ".cri"));
}

// "KEEP/.." leads back to the work folder itself and "../KEEP" leads out of it. "keep" differs
// from an existing search by case alone, and the last key has ten characters.
INSTANTIATE_TEST_SUITE_P(Keys, DeleteWithBadKey,
                         ::testing::Values(BadKeyCase{""}, BadKeyCase{"."}, BadKeyCase{".."},
                                           BadKeyCase{"KEEP/.."}, BadKeyCase{"../KEEP"},
                                           BadKeyCase{"keep"}, BadKeyCase{"TOOLONGKEY"}));

TEST(SearchFiles, DeleteKeepsReadOnlyFilesAndTheirFolder) {
    TempDir dir("delete_read_only");
    const std::string work = dir.folder();
    make_search(work, "RO");
    touch(work + "RO/keep.dat");
    ::chmod((work + "RO/keep.dat").c_str(), 0444);
    ::chmod((work + "RO.cri").c_str(), 0444);
    // On POSIX systems removing a file depends on the rights of its folder and not on the file's
    // own mode, so the system alone would let these files go. They stay because the deletion
    // itself respects the mode. The folder stays because keep.dat is still in it, while the
    // writable files are removed.
    DeleteSearchFiles(work, "RO");
    EXPECT_TRUE(fs::exists(work + "RO.cri"));
    EXPECT_FALSE(fs::exists(work + "RO.mgn"));
    EXPECT_TRUE(fs::exists(work + "RO/keep.dat"));
    EXPECT_FALSE(fs::exists(work + "RO/RO.lsl"));
    ::chmod((work + "RO/keep.dat").c_str(), 0644);
    ::chmod((work + "RO.cri").c_str(), 0644);
}

TEST(SearchFiles, DeleteLeavesAFolderLinkAndWhatItPointsTo) {
    TempDir dir("delete_link");
    const std::string work = dir.sub("work");
    const std::string elsewhere = dir.sub("elsewhere");
    touch(elsewhere + "precious.dat");
    // The search folder is a link to a folder elsewhere. Deleting through it would empty the other
    // folder, so just the results file beside the link may go.
    fs::create_directory_symlink(elsewhere, work + "LINKED");
    touch(work + "LINKED.mgn");
    DeleteSearchFiles(work, "LINKED");
    EXPECT_TRUE(fs::exists(elsewhere + "precious.dat"));
    EXPECT_FALSE(fs::exists(work + "LINKED.mgn"));
}

TEST(SearchFiles, SubFoldersOfTheSearchFolderStay) {
    TempDir dir("delete_sub");
    const std::string work = dir.folder();
    make_search(work, "SUB");
    // Deletion stops at the first level: the sub folder keeps its content, and the search folder
    // has to stay to hold it.
    touch(work + "SUB/mine/data.txt");
    DeleteSearchFiles(work, "SUB");
    EXPECT_TRUE(fs::exists(work + "SUB/mine/data.txt"));
    EXPECT_FALSE(fs::exists(work + "SUB/SUB.lsl"));
}

// A path with blanks that reaches the program in pieces is put together again. The limit is four
// pieces, so the fifth is dropped.
TEST(CommandLine, JoinsUpToFourArgumentsWithBlanks) {
    EXPECT_EQ(command_line_file({}), "");
    EXPECT_EQ(command_line_file({"/a", "b", "c.mgn"}), "/a b c.mgn");
    EXPECT_EQ(command_line_file({"/a", "b", "c", "d.mgn", "ignored"}), "/a b c d.mgn");
}

struct CommandLineCase {
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.file; }
    std::string file;    // relative to the scratch folder
    std::string folder;  // relative, with "/"
    // Empty when the file doesn't name a search.
    std::string key;
};

class CommandLineFile : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineFile, NamesTheSearch) {
    TempDir dir("command_line");
    const CommandLineCase& c = GetParam();
    // The file has to exist, because the parser refuses a path it can't find.
    touch(dir.path() / c.file);
    const CommandLineSearch found = parse_command_line_file((dir.path() / c.file).string());
    EXPECT_EQ(found.key, c.key);
    // For a file that names no search just the empty key is promised, so the folder is not looked
    // at.
    if (!c.key.empty()) {
        EXPECT_EQ(found.folder, dir.folder() + c.folder);
    }
}

// Criteria and results files lie in the work folder itself, so the folder is their parent. Lists
// and headers lie one level deeper: "work/H_BOX/H_BOX.lss" gives "work/". The last three have a
// foreign ending, an empty key and a key in lower case.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CommandLineFile,
    ::testing::Values(CommandLineCase{"work dir/H_BOX.mgn", "work dir/", "H_BOX"},
                      CommandLineCase{"work/H_BOX.cri", "work/", "H_BOX"},
                      CommandLineCase{"work/H_BOX/H_BOX.lss", "work/", "H_BOX"},
                      CommandLineCase{"work/H_BOX/H_BOX.lsl", "work/", "H_BOX"},
                      CommandLineCase{"work/T1/T1.h77", "work/", "T1"},
                      CommandLineCase{"work/W1/W1.h04", "work/", "W1"},
                      CommandLineCase{"work/H1/H1.h93", "work/", "H1"},
                      CommandLineCase{"work/other.txt", "", ""},
                      CommandLineCase{"work/.mgn", "", ""},
                      CommandLineCase{"work/lower.mgn", "", ""}));

TEST(CommandLine, AMissingFileIsRefused) {
    // Written with try and catch instead of EXPECT_THROW because the text of the message is
    // compared too. FAIL covers the case that nothing is thrown.
    try {
        parse_command_line_file("/no/such/folder/X.mgn");
        FAIL() << "no error";
    } catch (const tamvok::windowed::MyException& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to find Tamvok file:/no/such/folder/X.mgn");
    }
}

TEST(SearchWorker, ByDatabaseKind) {
    EXPECT_EQ(search_worker_for_kind(3), "tsearch");
    EXPECT_EQ(search_worker_for_kind(4), "tsearch");
    EXPECT_EQ(search_worker_for_kind(5), "zidorez");
    EXPECT_EQ(search_worker_for_kind(6), "wsearch");
    // Kind 2 has no search worker, yet it does have a header extension below, so an empty worker
    // name doesn't mean an unknown kind.
    EXPECT_EQ(search_worker_for_kind(2), "");
    EXPECT_EQ(search_worker_for_kind(0), "");
    EXPECT_EQ(header_extension(2), ".h88");
    EXPECT_EQ(header_extension(4), ".h77");
    EXPECT_EQ(header_extension(6), ".h04");
}
