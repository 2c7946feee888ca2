// The virtual DOS against a real host directory: the 8.3 names it shows, the directory search
// and its attribute filter, the drives and their current directories, the critical-error hook
// and file opens that find DOS names whatever their case, never leaving the drive's directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/dos_drives.h"
#include "dos/dos_names.h"
#include "machine.h"
#include "own_process.h"
#include "runtime.h"
#include "scratch_files.h"

namespace {

namespace fs = std::filesystem;

TEST(dos_names, host_names_show_in_their_upper_case_8_3_form_or_not_at_all) {
    // An empty second value means that DOS does not see the file at all. The refused names break
    // the form by a base over eight characters, an extension over three, a second dot, a leading
    // or trailing dot, or a character such as a blank or a plus sign.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"little.zfn", "LITTLE.ZFN"},
        {"Mixed.Blk", "MIXED.BLK"},
        {"NOEXT", "NOEXT"},
        {"a_b-c~1.x", "A_B-C~1.X"},
        {"toolongname.blk", {}},
        {"a.b.c", {}},
        {"x.abcd", {}},
        {".hidden", {}},
        {"sp ace.blk", {}},
        {"dot.", {}},
        {"caf\xc3\xa9.blk", {}},
        {"plus+.blk", {}},
        {".", {}},
        {"..", {}},
    };
    for (const auto &[host, shown] : cases) EXPECT_EQ(virtual_pc::dos_name_of(host), shown) << host;
}

TEST(dos_names, any_host_name_has_a_short_name) {
    // Unlike dos_name_of, this always gives a name. Blanks, extra dots and bytes outside ASCII
    // drop out, the base is cut to six characters before "~1" and the extension to three: "Slow
    // Motion" becomes SLOWMOTION, then SLOWMO~1. A shortened extension alone also brings the "~1",
    // as in X~1.JPE, and a base with nothing left becomes FILE.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"little.zfn", "LITTLE.ZFN"},
        {"Slow Motion.flc", "SLOWMO~1.FLC"},
        {"fli_oob-02r00.fli", "FLI_OO~1.FLI"},
        {"x.jpeg", "X~1.JPE"},
        {"a.b.c", "AB~1.C"},
        {"caf\xc3\xa9 au lait", "CAFAUL~1"},
        {"   .flc", "FILE~1.FLC"},
    };
    for (const auto &[host, shown] : cases)
        EXPECT_EQ(virtual_pc::dos_short_name_of(host), shown) << host;
}

TEST(dos_names, masks_match_field_by_field) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"ALPHA.BLK", "*.BLK", true},
        {"ALPHA.BLK", "*.blk", true},
        {"ALPHA.BL", "*.BLK", false},
        {"ALPHA", "*.BLK", false},
        {"ALPHA", "*.", true},
        {"ALPHA.BLK", "*.", false},
        {"ALPHA.BLK", "*.*  ", true},
        {"ALPHA", "*.*", true},
        {"MAP12.ZMP", "MAP??.ZMP", true},
        {"MAP1.ZMP", "MAP??.ZMP", true},
        {"MAP123.ZMP", "MAP??.ZMP", false},
        {"..", "*.*", true},
        {"ALPHA.BLK", "*.   ", false},
    };
    for (const auto &[name, mask, matches] : cases)
        EXPECT_EQ(virtual_pc::dos_name_matches(name, mask), matches) << name << " " << mask;
}

// C: over a scratch directory of block files, with a subdirectory, a directory named like a
// block file, names DOS cannot show and a link out of the drive.
class dos_drive : public ::testing::Test {
  public:
    // One entry the search gave: name, attribute and size.
    struct found {
        std::string name;
        int attribute;
        uint32_t size;
        // Lets whole result lists be compared with one EXPECT_EQ, order included.
        friend bool operator==(const found &, const found &) = default;
    };

  protected:
    void SetUp() override {
        // Drive C: is the directory of the first case that starts the machine.
        SKIP_UNLESS_ALONE_IN_PROCESS();
        virtual_pc::use_virtual_clock();
        files_.write("ZETA.BLK", std::vector<uint8_t>(10));
        // More than 65535 bytes, so a size cut to 16 bits would show up as 4464.
        files_.write("alpha.blk", std::vector<uint8_t>(70000));
        files_.write("Mid.Blk", std::vector<uint8_t>(3));
        files_.write("notes.txt", {});
        files_.write(".hidden.blk", {});
        files_.write("a long name.blk", {});
        fs::create_directory(files_.path("SAVE.BLK"));
        fs::create_directory(files_.path("sub"));
        files_.write("sub/Inner.blk", std::vector<uint8_t>(5));
        // One link leads out of the drive and must stay hidden; the next one points to a file
        // inside and shows up as a file of its own.
        fs::create_directory_symlink(fs::temp_directory_path(), files_.path("outside"));
        fs::create_symlink(files_.path("ZETA.BLK"), files_.path("link.blk"));
        // The variable has to be set before the case makes its first DOS call, since the drive's
        // directory comes from it.
        setenv("ZBK_DRIVE_C", files_.path("").c_str(), 1);
    }

    // Every entry the search gives for the mask.
    static std::vector<found> search(const char *mask, unsigned attributes) {
        std::vector<found> entries;
        // The same record goes to the first call and to the later ones, because it carries the
        // search's place as well as the entry found. The loop ends at the first nonzero code.
        dos_find_record record{};
        for (unsigned error = dos_find_first(mask, attributes, &record); error == 0;
             error = dos_find_next(&record))
            entries.push_back({record.name, record.attribute, record.size});
        return entries;
    }
    static std::string current() {
        // With a null buffer the call allocates the text, and the caller frees it. A drive that
        // cannot be read gives null, which becomes "(none)" here and which free accepts.
        char *text = dos_getcwd(nullptr, 0);
        std::string copy = text ? text : "(none)";
        std::free(text);
        return copy;
    }

    scratch_directory files_;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// fixture. The stream is set back to decimal before the size, as std::hex would otherwise stick.
void PrintTo(const dos_drive::found &f, std::ostream *out) {
    *out << f.name << " " << std::hex << f.attribute << " " << std::dec << f.size;
}

TEST_F(dos_drive, files_are_found_by_their_8_3_names_with_sizes_and_no_directories) {
    // The results come in the order of their DOS names, whatever the case on the host. LINK.BLK
    // reports the 10 bytes of the file it points to, and the directory SAVE.BLK is left out
    // although its name fits the mask.
    EXPECT_EQ(search("*.BLK", 0), (std::vector<found>{{"ALPHA.BLK", 0x20, 70000},
                                                      {"LINK.BLK", 0x20, 10},
                                                      {"MID.BLK", 0x20, 3},
                                                      {"ZETA.BLK", 0x20, 10}}));
    EXPECT_EQ(search("*.TXT", 0), (std::vector<found>{{"NOTES.TXT", 0x20, 0}}));
    EXPECT_EQ(search("*.ZZZ", 0), std::vector<found>{});
    // 0x12 is the DOS code for no more files. It comes back even without a record to fill, as
    // nothing is found.
    EXPECT_EQ(dos_find_first("*.ZZZ", 0, nullptr), 0x12u);
}

TEST_F(dos_drive, a_directory_search_adds_the_directories_and_dots_only_in_subdirectories) {
    std::vector<std::string> names;
    // Attribute 0x10 adds directories to the plain files instead of selecting them, so the files
    // have to be filtered out here.
    for (const found &f : search("*.*", 0x10))
        if (f.attribute & 0x10) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SAVE.BLK", "SUB"})) << "no link out, no dots";
    ASSERT_EQ(dos_chdir("sub"), 0);
    EXPECT_EQ(search("*.*", 0x10),
              (std::vector<found>{{".", 0x10, 0}, {"..", 0x10, 0}, {"INNER.BLK", 0x20, 5}}));
}

TEST_F(dos_drive, a_read_only_file_carries_its_attribute) {
    // Taking away the host's write permission sets the read-only bit: 0x20 | 0x01 is 0x21.
    chmod(files_.path("notes.txt").c_str(), 0444);
    EXPECT_EQ(search("NOTES.TXT", 0), (std::vector<found>{{"NOTES.TXT", 0x21, 0}}));
}

TEST_F(dos_drive, a_file_deleted_during_a_search_is_passed_over) {
    dos_find_record record{};
    ASSERT_EQ(dos_find_first("*.BLK", 0, &record), 0u);
    EXPECT_STREQ(record.name, "ALPHA.BLK");
    // Mid.Blk would come after LINK.BLK, so it goes while the search is still before it. The
    // search must step over the gap and go on to ZETA.BLK, not stop there or report a file that no
    // longer exists.
    fs::remove(files_.path("Mid.Blk"));
    ASSERT_EQ(dos_find_next(&record), 0u);
    EXPECT_STREQ(record.name, "LINK.BLK");
    ASSERT_EQ(dos_find_next(&record), 0u);
    EXPECT_STREQ(record.name, "ZETA.BLK");
    EXPECT_EQ(dos_find_next(&record), 0x12u);
}

TEST_F(dos_drive, the_drive_ioctl_knows_a_removable_a_and_a_fixed_c_only) {
    // Drives count from 1 in this call, so A: is 1 and C: is 3. AX is 0 for a removable drive and
    // 1 for a fixed one; a drive that does not exist sets carry with code 0x0F.
    for (int drive = 1; drive <= 26; ++drive) {
        cpu_registers regs;
        regs.eax = 0x4408;
        regs.ebx = uintptr_t(drive);
        call_interrupt(0x21, regs);
        const unsigned ax = unsigned(regs.eax & 0xFFFF);
        if (drive == 1)
            EXPECT_EQ(ax, 0u) << "A: removable";
        else if (drive == 3)
            EXPECT_EQ(ax, 1u) << "C: fixed";
        else
            EXPECT_TRUE(regs.cflag && ax == 0x0F) << "drive " << drive;
    }
}

TEST_F(dos_drive, the_current_directory_moves_by_dos_names_and_stays_inside_the_drive) {
    EXPECT_EQ(dos_get_drive(), 3u);
    EXPECT_EQ(current(), "C:\\");
    EXPECT_EQ(dos_chdir("SuB"), 0);
    EXPECT_EQ(current(), "C:\\SUB");
    EXPECT_EQ(dos_chdir(".."), 0);
    EXPECT_EQ(current(), "C:\\");
    // Refused for climbing above the root, directly or after a step down, for the link out of the
    // drive, for a missing name, for a file and for a host path that names nothing on the drive. A
    // refused move must leave the current directory as it was.
    const std::vector<const char *> refused = {"..",      "\\..",     "sub\\..\\..", "outside",
                                               "nowhere", "ZETA.BLK", "/tmp"};
    for (const char *path : refused) {
        EXPECT_EQ(dos_chdir(path), -1) << path;
        EXPECT_EQ(current(), "C:\\") << path;
    }
    EXPECT_EQ(dos_chdir("C:\\SUB"), 0);
    EXPECT_EQ(dos_chdir("\\"), 0);
    EXPECT_EQ(current(), "C:\\");
}

TEST_F(dos_drive, opens_find_files_of_any_case_from_the_current_directory_only) {
    ASSERT_EQ(dos_chdir("sub"), 0);
    FILE *inner = fopen("INNER.BLK", "rb");
    ASSERT_NE(inner, nullptr);
    fclose(inner);
    FILE *up = fopen("..\\zeta.blk", "rb");
    ASSERT_NE(up, nullptr);
    fclose(up);
    // The current directory is C:\SUB. A bare alpha.blk fails because opens do not fall back to
    // the root, "C:..\.." climbs from the current directory past the root, and SAVE.BLK in the
    // root is a directory.
    for (const char *name : {"../../etc/passwd", "..\\..\\x", "alpha.blk", "C:..\\..\\alpha.blk",
                             "SAVE.BLK", "..\\SAVE.BLK", "..\\outside\\x"})
        EXPECT_EQ(fopen(name, "rb"), nullptr) << name;
    // A new file lands in the current directory of the drive, here the host's sub, and not in the
    // host's working directory.
    FILE *made = fopen("new.dat", "wb");
    ASSERT_NE(made, nullptr);
    fclose(made);
    EXPECT_TRUE(fs::exists(files_.path("sub/new.dat")));
    // Opening for writing does not make missing directories.
    EXPECT_EQ(fopen("nodir\\new.dat", "wb"), nullptr);
    EXPECT_EQ(fopen("a long name.dat", "wb"), nullptr) << "no 8.3 form";
}

int handler_calls = 0;
// Starts at a value that no drive has, so that drive 0 reported by the hook differs from a hook
// that never ran.
unsigned handler_drive = 99;
// Has to be a plain function for the hook, which is why its results go into globals.
int count_error(unsigned, unsigned drive) {
    ++handler_calls;
    handler_drive = drive;
    return 0;
}

TEST_F(dos_drive, an_empty_floppy_drive_fails_through_the_critical_error_hook) {
    unsigned drives = 0;
    // Drives count from 1 here, but the critical-error hook gets them from 0: A: is 1 in this call
    // and 0 in handler_drive.
    dos_set_drive(1, &drives);
    EXPECT_EQ(drives, 26u);
    EXPECT_EQ(dos_get_drive(), 1u) << "selecting reads no disk";
    EXPECT_EQ(dos_getcwd(nullptr, 0), nullptr);
    EXPECT_NE(virtual_pc::console_transcript().find("Not ready reading drive A"), std::string::npos)
        << "DOS's own message without a hook";
    // Copied before the hook is set, so that a message printed by one of the next three calls
    // would show as a difference.
    const std::string before = virtual_pc::console_transcript();
    dos_hook_critical_error(count_error);
    EXPECT_EQ(dos_getcwd(nullptr, 0), nullptr);
    EXPECT_EQ(fopen("A:\\X.BLK", "rb"), nullptr);
    // 0x15 is the DOS code for drive not ready. The directory query, the open and this search each
    // call the hook once, which makes three.
    EXPECT_EQ(dos_find_first("A:*.*", 0x10, nullptr), 0x15u);
    EXPECT_EQ(handler_calls, 3);
    EXPECT_EQ(handler_drive, 0u);
    EXPECT_EQ(virtual_pc::console_transcript(), before) << "quiet with the hook";
    dos_set_drive(3, nullptr);
    EXPECT_EQ(current(), "C:\\");
    // Selecting a missing drive reports nothing; the selection just stays at C:.
    dos_set_drive(5, nullptr);
    EXPECT_EQ(dos_get_drive(), 3u) << "E: does not exist";
}

TEST_F(dos_drive, a_directory_of_thousands_of_files_is_searched_whole) {
    fs::create_directory(files_.path("many"));
    // f0.blk to f2999.blk all fit the 8.3 form, so none may be hidden or shortened, and a search
    // that holds a limited number of entries would come up short.
    for (int n = 0; n < 3000; ++n)
        std::ofstream(files_.path("many/f" + std::to_string(n) + ".blk"));
    ASSERT_EQ(dos_chdir("MANY"), 0);
    EXPECT_EQ(search("*.BLK", 0).size(), 3000u);
}

// What a program opens: this test process is a host tool, whose '/' names are host paths, so
// each case turns that off as a program has it.
class program_files : public dos_drive {
  protected:
    // The base comes first, since it makes the drive; the file to protect lies in a second scratch
    // directory that the drive does not reach.
    void SetUp() override {
        dos_drive::SetUp();
        virtual_pc::use_host_paths(false);
        outside_.write("victim.txt", {'k', 'e', 'e', 'p'});
    }
    // The switch belongs to the process, not to the fixture, so it must be put back for later
    // cases. GoogleTest calls this after a failed assertion too.
    void TearDown() override { virtual_pc::use_host_paths(true); }

    // The bytes of a file, or "(none)" when it is not there.
    static std::string contents(const std::string &path) {
        // The second check follows links, so a dangling link counts as not there.
        if (!fs::exists(fs::symlink_status(path)) || !fs::exists(path)) return "(none)";
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // True means that the open succeeded, not that bytes were written: with "rb" the fputs has no
    // effect. The text replaces the file, overwrites its start or goes to its end, depending on
    // the mode.
    static bool writes(const std::string &name, const char *mode) {
        FILE *file = fopen(name.c_str(), mode);
        if (!file) return false;
        fputs("new", file);
        fclose(file);
        return true;
    }

    scratch_directory outside_;
};

// A name that starts with '/' is a DOS name from the drive's root: no host path, to read or to
// write.
TEST_F(program_files, a_slash_name_starts_at_the_drives_root_not_the_hosts) {
    EXPECT_EQ(fopen("/etc/hostname", "rb"), nullptr);
    EXPECT_EQ(fopen(outside_.path("victim.txt").c_str(), "rb"), nullptr);
    EXPECT_FALSE(writes(outside_.path("victim.txt"), "wb"));
    // A "wb" open empties its file at once, so the old text also shows that the host file was
    // never opened for writing.
    EXPECT_EQ(contents(outside_.path("victim.txt")), "keep");
    EXPECT_FALSE(writes(outside_.path("made.txt"), "wb"));
    EXPECT_EQ(contents(outside_.path("made.txt")), "(none)");
    ASSERT_TRUE(writes("/ROOT.DAT", "wb"));
    EXPECT_EQ(contents(files_.path("ROOT.DAT")), "new");
    FILE *zeta = fopen("/zeta.blk", "rb");
    EXPECT_NE(zeta, nullptr);
    if (zeta) fclose(zeta);
}

// Links out of the drive are refused for every mode, and a dangling one creates nothing where it
// points; links that stay inside keep working.
TEST_F(program_files, no_open_follows_a_link_out_of_the_drive) {
    fs::create_symlink(outside_.path("victim.txt"), files_.path("out.txt"));
    // The target does not exist, so a host open with "wb" or "ab" that followed the link would
    // create it.
    fs::create_symlink(outside_.path("made.txt"), files_.path("dangle.txt"));
    fs::create_directory_symlink(outside_.path(""), files_.path("outdir"));
    for (const char *mode : {"rb", "r+b", "ab", "a+b", "wb", "w+b"}) {
        SCOPED_TRACE(mode);
        EXPECT_FALSE(writes("out.txt", mode));
        EXPECT_FALSE(writes("dangle.txt", mode));
        EXPECT_FALSE(writes("outdir\\victim.txt", mode));
        EXPECT_FALSE(writes("outdir\\other.txt", mode));
    }
    EXPECT_EQ(contents(outside_.path("victim.txt")), "keep");
    EXPECT_EQ(contents(outside_.path("made.txt")), "(none)");
    EXPECT_EQ(contents(outside_.path("other.txt")), "(none)");
    ASSERT_TRUE(writes("link.blk", "ab"));
    // The ten zero bytes from SetUp come first: the append went through the link into ZETA.BLK and
    // did not replace it.
    EXPECT_EQ(contents(files_.path("ZETA.BLK")), std::string(10, '\0') + "new");
}

// A host file named on the command line (an argument with a '/') is the one file of a drive of
// its own: the argument becomes its DOS name, and nothing else of its directory is in reach.
TEST_F(program_files, a_command_line_file_is_the_only_file_of_a_drive_of_its_own) {
    outside_.write("Long Name.flc", {'a'});
    const std::string relative =
        fs::relative(outside_.path("victim.txt"), fs::current_path()).string();
    std::vector<std::string> texts = {
        "prog",   outside_.path("Long Name.flc"), "1",
        relative, outside_.path("absent.flc"),    outside_.path("victim.txt")};
    // The pointers lead into the strings of texts, which must therefore outlive argv and not be
    // resized. Mapping replaces entries of argv; one that is left alone still points to its old
    // string, which the check of argv[4] relies on.
    std::vector<char *> argv;
    for (std::string &text : texts) argv.push_back(text.data());
    virtual_pc::map_command_line_files(int(argv.size()), argv.data());
    // Drives are given out from D: in the order of the arguments. The "1" has no slash and the
    // absent file takes no letter. The relative and the full path of victim.txt lead to the same
    // file and so share E:.
    EXPECT_STREQ(argv[1], "D:\\LONGNA~1.FLC");
    EXPECT_STREQ(argv[2], "1");
    EXPECT_STREQ(argv[3], "E:\\VICTIM.TXT");
    EXPECT_EQ(argv[4], texts[4].data()) << "no such file";
    EXPECT_STREQ(argv[5], "E:\\VICTIM.TXT") << "the same file, the same drive";

    FILE *named = fopen(argv[1], "rb");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(fgetc(named), 'a');
    fclose(named);
    EXPECT_EQ(search("D:*.*", 0x10), (std::vector<found>{{"LONGNA~1.FLC", 0x20, 1}}));
    EXPECT_EQ(fopen("E:\\LONGNA~1.FLC", "rb"), nullptr) << "on its own drive only";
    EXPECT_FALSE(writes("E:\\NEW.TXT", "wb"));
    EXPECT_FALSE(writes("E:\\..\\NEW.TXT", "wb"));
    // Both spellings are checked because host names can differ by case alone, and a file made by
    // mistake could carry either.
    EXPECT_EQ(contents(outside_.path("NEW.TXT")), "(none)");
    EXPECT_EQ(contents(outside_.path("new.txt")), "(none)");
    EXPECT_EQ(dos_chdir("E:\\SUB"), -1);
}

} // namespace
