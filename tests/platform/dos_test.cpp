// The virtual DOS against a real host directory: the 8.3 names it shows, the directory search
// and its attribute filter, the drives and their current directories, the critical-error hook
// and file opens that find DOS names whatever their case, never leaving the drive's directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/dos_names.h"
#include "machine.h"
#include "own_process.h"
#include "runtime.h"
#include "scratch_files.h"

namespace {

namespace fs = std::filesystem;

TEST(dos_names, host_names_show_in_their_upper_case_8_3_form_or_not_at_all) {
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
        friend bool operator==(const found &, const found &) = default;
    };

  protected:
    void SetUp() override {
        // Drive C: is the directory of the first case that starts the machine.
        SKIP_UNLESS_ALONE_IN_PROCESS();
        virtual_pc::use_virtual_clock();
        files_.write("ZETA.BLK", std::vector<uint8_t>(10));
        files_.write("alpha.blk", std::vector<uint8_t>(70000));
        files_.write("Mid.Blk", std::vector<uint8_t>(3));
        files_.write("notes.txt", {});
        files_.write(".hidden.blk", {});
        files_.write("a long name.blk", {});
        fs::create_directory(files_.path("SAVE.BLK"));
        fs::create_directory(files_.path("sub"));
        files_.write("sub/Inner.blk", std::vector<uint8_t>(5));
        fs::create_directory_symlink(fs::temp_directory_path(), files_.path("outside"));
        fs::create_symlink(files_.path("ZETA.BLK"), files_.path("link.blk"));
        setenv("ZBK_DRIVE_C", files_.path("").c_str(), 1);
    }

    // Every entry the search gives for the mask.
    static std::vector<found> search(const char *mask, unsigned attributes) {
        std::vector<found> entries;
        dos_find_record record{};
        for (unsigned error = dos_find_first(mask, attributes, &record); error == 0;
             error = dos_find_next(&record))
            entries.push_back({record.name, record.attribute, record.size});
        return entries;
    }
    static std::string current() {
        char *text = dos_getcwd(nullptr, 0);
        std::string copy = text ? text : "(none)";
        std::free(text);
        return copy;
    }

    scratch_directory files_;
};

void PrintTo(const dos_drive::found &f, std::ostream *out) {
    *out << f.name << " " << std::hex << f.attribute << " " << std::dec << f.size;
}

TEST_F(dos_drive, files_are_found_by_their_8_3_names_with_sizes_and_no_directories) {
    EXPECT_EQ(search("*.BLK", 0), (std::vector<found>{{"ALPHA.BLK", 0x20, 70000},
                                                      {"LINK.BLK", 0x20, 10},
                                                      {"MID.BLK", 0x20, 3},
                                                      {"ZETA.BLK", 0x20, 10}}));
    EXPECT_EQ(search("*.TXT", 0), (std::vector<found>{{"NOTES.TXT", 0x20, 0}}));
    EXPECT_EQ(search("*.ZZZ", 0), std::vector<found>{});
    EXPECT_EQ(dos_find_first("*.ZZZ", 0, nullptr), 0x12u);
}

TEST_F(dos_drive, a_directory_search_adds_the_directories_and_dots_only_in_subdirectories) {
    std::vector<std::string> names;
    for (const found &f : search("*.*", 0x10))
        if (f.attribute & 0x10) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SAVE.BLK", "SUB"})) << "no link out, no dots";
    ASSERT_EQ(dos_chdir("sub"), 0);
    EXPECT_EQ(search("*.*", 0x10),
              (std::vector<found>{{".", 0x10, 0}, {"..", 0x10, 0}, {"INNER.BLK", 0x20, 5}}));
}

TEST_F(dos_drive, a_read_only_file_carries_its_attribute) {
    chmod(files_.path("notes.txt").c_str(), 0444);
    EXPECT_EQ(search("NOTES.TXT", 0), (std::vector<found>{{"NOTES.TXT", 0x21, 0}}));
}

TEST_F(dos_drive, a_file_deleted_during_a_search_is_passed_over) {
    dos_find_record record{};
    ASSERT_EQ(dos_find_first("*.BLK", 0, &record), 0u);
    EXPECT_STREQ(record.name, "ALPHA.BLK");
    fs::remove(files_.path("Mid.Blk"));
    ASSERT_EQ(dos_find_next(&record), 0u);
    EXPECT_STREQ(record.name, "LINK.BLK");
    ASSERT_EQ(dos_find_next(&record), 0u);
    EXPECT_STREQ(record.name, "ZETA.BLK");
    EXPECT_EQ(dos_find_next(&record), 0x12u);
}

TEST_F(dos_drive, the_drive_ioctl_knows_a_removable_a_and_a_fixed_c_only) {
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
    for (const char *name : {"../../etc/passwd", "..\\..\\x", "alpha.blk", "C:..\\..\\alpha.blk",
                             "SAVE.BLK", "..\\SAVE.BLK", "..\\outside\\x"})
        EXPECT_EQ(fopen(name, "rb"), nullptr) << name;
    FILE *made = fopen("new.dat", "wb");
    ASSERT_NE(made, nullptr);
    fclose(made);
    EXPECT_TRUE(fs::exists(files_.path("sub/new.dat")));
    EXPECT_EQ(fopen("nodir\\new.dat", "wb"), nullptr);
    EXPECT_EQ(fopen("a long name.dat", "wb"), nullptr) << "no 8.3 form";
}

int handler_calls = 0;
unsigned handler_drive = 99;
int count_error(unsigned, unsigned drive) {
    ++handler_calls;
    handler_drive = drive;
    return 0;
}

TEST_F(dos_drive, an_empty_floppy_drive_fails_through_the_critical_error_hook) {
    unsigned drives = 0;
    dos_set_drive(1, &drives);
    EXPECT_EQ(drives, 26u);
    EXPECT_EQ(dos_get_drive(), 1u) << "selecting reads no disk";
    EXPECT_EQ(dos_getcwd(nullptr, 0), nullptr);
    EXPECT_NE(virtual_pc::console_transcript().find("Not ready reading drive A"), std::string::npos)
        << "DOS's own message without a hook";
    const std::string before = virtual_pc::console_transcript();
    dos_hook_critical_error(count_error);
    EXPECT_EQ(dos_getcwd(nullptr, 0), nullptr);
    EXPECT_EQ(fopen("A:\\X.BLK", "rb"), nullptr);
    EXPECT_EQ(dos_find_first("A:*.*", 0x10, nullptr), 0x15u);
    EXPECT_EQ(handler_calls, 3);
    EXPECT_EQ(handler_drive, 0u);
    EXPECT_EQ(virtual_pc::console_transcript(), before) << "quiet with the hook";
    dos_set_drive(3, nullptr);
    EXPECT_EQ(current(), "C:\\");
    dos_set_drive(5, nullptr);
    EXPECT_EQ(dos_get_drive(), 3u) << "E: does not exist";
}

TEST_F(dos_drive, a_directory_of_thousands_of_files_is_searched_whole) {
    fs::create_directory(files_.path("many"));
    for (int n = 0; n < 3000; ++n)
        std::ofstream(files_.path("many/f" + std::to_string(n) + ".blk"));
    ASSERT_EQ(dos_chdir("MANY"), 0);
    EXPECT_EQ(search("*.BLK", 0).size(), 3000u);
}

} // namespace
