/*
 * Compares what seven loaders give for a plain file on disk with what they give for the member of
 * the same name in a library that has a password. Each loader is wrapped in a function that turns
 * its result into a byte vector, so one table and one parameterized fixture serve them all. The
 * library in use and the password are state of the whole process: a test names the library, gives
 * the password, loads by bare name, and the teardown turns the library off. A refused password
 * ends the process, so those loads run in a forked child.
 */
#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "file_bytes.h"
#include "machine.h"

namespace {

// The data library that the generator writes with its library writer, and the plain files it
// holds, side by side in the fixture directory.
const std::string fixture_dir = ZBK_BINARY_DIR "/fixtures";
const std::string library_path = fixture_dir + "/loaders.lib";
constexpr char library_password[] = "Kestrel7";

// Takes a by value, so the caller's vector stays as it was and the grown copy is returned.
std::vector<uint8_t> appended(std::vector<uint8_t> a, const std::vector<uint8_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What each loader gives for a name, as bytes that two loads can be compared by.
std::vector<uint8_t> sprites_loaded(const std::string &name) {
    std::array<uint8_t, 768> p{};
    std::array<block *, 8> table{};
    // A failed load gives an empty vector. Otherwise the 768 bytes of p come first and table slots
    // 0 to 7 follow.
    if (zfetchsprites(p.data(), name.c_str(), table.data(), 0, 7) != 0) return {};
    std::vector<uint8_t> bytes(p.begin(), p.end());
    for (block *b : table) bytes = appended(bytes, block_bytes(b));
    // The blocks are given back only after their bytes have been copied.
    zdiscardsprites(table.data(), 0, 7);
    return bytes;
}

std::vector<uint8_t> pak_loaded(const std::string &name) {
    const owned_block b(zfetchpak(name.c_str()));
    return block_bytes(b.get());
}

std::vector<uint8_t> block_loaded(const std::string &name) {
    const owned_block b(zfetchblock(name.c_str()));
    return block_bytes(b.get());
}

std::vector<uint8_t> font_loaded(const std::string &name) {
    font *f = zfetchfont(name.c_str());
    if (!f) return {};
    std::vector<uint8_t> bytes;
    for (int code = 0; code < 128; ++code) {
        const zglyph glyph = zfontglyph(f, code);
        // Width and height go in ahead of the rows, so glyphs of different shape differ even where
        // their row bytes agree.
        bytes.push_back(uint8_t(glyph.width));
        bytes.push_back(uint8_t(glyph.height));
        bytes.insert(bytes.end(), glyph.rows,
                     glyph.rows + glyph.height * zglyphrowbytes(glyph.width));
    }
    zdiscardfont(f);
    return bytes;
}

// Has no empty result: a missing palette file ends the program, as palette_file_test.cpp checks.
std::vector<uint8_t> palette_loaded(const std::string &name) {
    std::vector<uint8_t> p(768);
    zreadpalfile(name.c_str(), p.data());
    return p;
}

// A picture reader's block followed by its palette.
template <block *(*fetch)(const char *, uint8_t *)>
std::vector<uint8_t> picture_loaded(const std::string &name) {
    std::vector<uint8_t> p(768);
    const owned_block b(fetch(name.c_str(), p.data()));
    // The palette is added only when a block came back, so a failed read stays empty.
    return b ? appended(block_bytes(b.get()), p) : std::vector<uint8_t>{};
}

struct loader_case {
    const char *name; // of the plain file and of the library member
    std::vector<uint8_t> (*load)(const std::string &name);
};

std::string case_name(const testing::TestParamInfo<loader_case> &info) {
    std::string name = info.param.name;
    // GoogleTest allows only letters, digits and underscores here: "fixture.spr" becomes
    // "fixture_spr".
    for (char &c : name) c = c == '.' ? '_' : c;
    return name;
}

const loader_case loaders[] = {
    {"fixture.spr", sprites_loaded},
    {"fixture.pak", pak_loaded},
    {"fixture.blk", block_loaded},
    {"little.zfn", font_loaded},
    {"fixture.pal", palette_loaded},
    {"fixture.pcx", picture_loaded<zfetchpcx>},
    {"fixture.bmp", picture_loaded<zfetchbmp>},
};

class library_loader : public testing::TestWithParam<loader_case> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(library_path))
            << library_path << " is written by zbk_generate_data when the project is built";
    }
    // Runs after a failed assertion too, so the library does not stay in use for the next test.
    void TearDown() override { zuselibrary(nullptr); }
};

TEST_P(library_loader, takes_the_member_from_the_library_with_the_right_password) {
    virtual_pc::use_virtual_clock();
    const loader_case &c = GetParam();
    const std::vector<uint8_t> from_disk = c.load(fixture_dir + "/" + c.name);
    // Two failed loads would also compare equal, so the load from disk has to give something
    // first.
    ASSERT_FALSE(from_disk.empty());
    zuselibrary(library_path.c_str());
    zgivepassword("kestrel7"); // compared upper-cased
    // The plain file is not in the current directory: only the library can serve the name.
    EXPECT_EQ(c.load(c.name), from_disk);
    zuselibrary(nullptr);
    EXPECT_EQ(c.load(fixture_dir + "/" + c.name), from_disk);
}

struct child_end {
    // Stays -1 when the child was ended by a signal instead of exiting.
    int exit_code = -1;
    std::string output;
};

// Runs the loader in a child process whose standard output goes to a file.
child_end load_in_child(const loader_case &c, const char *password) {
    const std::string output_path = scratch_path("child-output.txt");
    const pid_t child = fork();
    if (child == 0) {
        const int output = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, STDOUT_FILENO);
        zuselibrary(library_path.c_str());
        zgivepassword(password);
        c.load(c.name);
        // _exit skips the exit handlers and stream flushing that the child inherited from the test
        // program. The 99 tells a return from the exit code 1 of a refused password.
        _exit(99); // the loader came back
    }
    int status = 0;
    // Waiting first means that the output file is complete when it is read.
    waitpid(child, &status, 0);
    const std::vector<uint8_t> output = read_bytes(output_path);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(output.begin(), output.end())};
}

TEST_P(library_loader, a_wrong_password_ends_the_program) {
    virtual_pc::use_virtual_clock();
    for (const char *password : {"Kestrel", "Kestrel8", ""}) {
        SCOPED_TRACE(std::string("password \"") + password + "\"");
        const child_end end = load_in_child(GetParam(), password);
        EXPECT_EQ(end.exit_code, 1);
        EXPECT_NE(end.output.find("Incorrect password"), std::string::npos) << end.output;
    }
    // The right password has to come back with 99, which shows that the exits above are due to the
    // password and not to the way the child is set up.
    EXPECT_EQ(load_in_child(GetParam(), library_password).exit_code, 99);
}

INSTANTIATE_TEST_SUITE_P(, library_loader, testing::ValuesIn(loaders), case_name);

} // namespace
