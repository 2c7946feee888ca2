/*
 * Takes a text-mode user from adapter check to chosen video mode. report_adapter_and_choose_mode
 * runs the whole sequence: the VESA check, the adapter report, the building of modelist, the menu
 * over it and the report on the chosen mode. The list starts at entry 1, and the menu reads it the
 * same way. Failures that leave no usable mode print a message and end the program with code 1.
 */
#include "vesa_menu.h"

#include <cstdlib>

#include "zbk.h"

namespace {

constexpr int enter_key = 13;
constexpr int highlight_colour = 12, normal_colour = 7;

const char *text_at(uint32_t linear_address) {
    // A zero address gives an empty text, so the %s of the report has something valid to print.
    return linear_address ? reinterpret_cast<const char *>(linear(linear_address)) : "";
}

// The order is tied to modelabels: a mode's index here is its label's row, so both tables must
// change together. Mode 0x101 is at index 2, which gives the 640 x 480 label.
constexpr int32_t listed_modes[] = {0x11C, 0x100, 0x101, 0x103, 0x105, 0x107, 0x124};
constexpr char modelabels[7][18] = {"640  x 350  x 256", "640  x 400  x 256", "640  x 480  x 256",
                                    "800  x 600  x 256", "1024 x 768  x 256", "1280 x 1024 x 256",
                                    "1600 x 1200 x 256"};

const char *label_of_256_colour_mode(int mode) {
    return modelabels[modetextindex(mode)];
}

void write_label_at(int row, const char *label) {
    console_goto(1, row);
    console_write(label);
}

} // namespace

int32_t modelist[8];
int32_t modecount;

void require_vesa_bios() {
    if (zdetectvesa() == 1) {
        printf("SVGA detected.\n");
        return;
    }
    end_with_exit_1("SVGA support not found. Please check for VESA driver presence.\n");
}

void print_adapter_identity(const char *older_bios_gap) {
    const zvbeinfoblock &info = zcontrollerinfo;
    printf("VESA version %x\n", info.VbeVersion);
    printf("VIDEO CARD OEM STRING:\n%s\n", text_at(info.OemStringPtr));
    // The cast makes a version word of 0x8000 or more negative, so it takes the older BIOS branch.
    if (int16_t(info.VbeVersion) >= 0x0200) {
        printf("OEM Software revision #%x\n", info.OemSoftwareRev);
        printf("OEM Vendor Name: %s\n", text_at(info.OemVendorNamePtr));
        printf("OEM Product Name: %s\n", text_at(info.OemProductNamePtr));
        printf("OEM Product Revision: %s\n", text_at(info.OemProductRevPtr));
    } else {
        printf("%s", older_bios_gap);
    }
}

bool report_mode_information(int mode) {
    if (zgetvesamodeinfo(mode) == 0) {
        printf("Mode detection failed.\n");
        return false;
    }
    const zmodeinfoblock &info = zmodeinfo;
    printf("\nMode %x selected.\n\n", mode);
    printf("X resolution : %5d\nY resolution : %5d\n", info.XResolution, info.YResolution);
    printf("Banks: %d\n", info.NumberOfBanks);
    printf("Window Granularity : %d\n", info.WinGranularity);
    printf("Window size in Kb  : %d\n", info.WinSize);
    printf("Window A Segment   : %x\n", info.WinASegment);
    printf("Window B Segment   : %x\n", info.WinBSegment);
    return true;
}

void wait_to_enter_graphics() {
    printf("\n\nPRESS ANY KEY TO ENTER GRAPHICS MODE\n");
    getch();
    zstartvga();
}

void end_with_exit_1(const char *message) {
    printf("%s", message);
    std::exit(1);
}

int run_mode_menu(const int32_t *modes, int count, int first_row, const char *(*label_of)(int)) {
    printf("\nPress ENTER to selected highlighted mode, any other key advances highlight.\n");
    for (int i = 0; i < count; ++i) write_label_at(first_row + i, label_of(modes[i + 1]));
    // Read before the highlight starts to move the cursor, while it still stands where the last
    // label was written; the closing console_goto depends on it.
    const int last_row = console_row();
    int selection = 0;
    for (;;) {
        const int row = first_row + selection;
        console_text_colour(highlight_colour);
        // This reads modes[1] even when count is 0, so the caller must make sure that the list
        // holds a mode.
        write_label_at(row, label_of(modes[selection + 1]));
        if (getch() == enter_key) break;
        console_text_colour(normal_colour);
        write_label_at(row, label_of(modes[selection + 1]));
        // Equality is enough for the wrap because the selection grows by one: with three modes it
        // runs 0, 1, 2, 0.
        if (++selection == count) selection = 0;
    }
    console_goto(1, last_row + 1);
    return modes[selection + 1];
}

int modetextindex(int mode) {
    // The search can skip index 0, since a mode that is not found returns 0 anyway.
    for (int i = 1; i < 7; ++i) {
        if (listed_modes[i] == mode) return i;
    }
    return 0;
}

void buildmodelist() {
    modecount = 0;
    for (int32_t mode : listed_modes) {
        // The count is raised before the store, so the first mode goes to entry 1 and entry 0
        // stays unused; the seven listed modes therefore just fit the eight entries.
        if (zhasvesamode(mode)) modelist[++modecount] = mode;
    }
}

int choosemode() {
    return run_mode_menu(modelist, modecount, 13, label_of_256_colour_mode);
}

void end_on_refused_mode(int16_t savedmode) {
    // The mode is switched first because the message is printed as text and would otherwise go to
    // whatever the refused mode set left behind.
    zswitchvideomode(savedmode);
    end_with_exit_1("Unable to initialize graphics mode.\n");
}

int report_adapter_and_choose_mode() {
    require_vesa_bios();
    print_adapter_identity("\n\n\n\n");
    // The field counts blocks of 64 KB, so 16 is printed as 1024k.
    printf("Memory on card: %dk\n", zcontrollerinfo.TotalMemory * 64);
    buildmodelist();
    if (modecount == 0) end_with_exit_1("256 color SVGA modes not supported. Program aborted.\n");
    const int mode = choosemode();
    // The result is not used: when the query fails its message appears, and the chosen mode is
    // still returned to the caller.
    report_mode_information(mode);
    return mode;
}
