// What the VESA example programs share: the adapter report, the text-mode menu of video modes
// with its highlight, the 256-colour mode list and labels, and the chosen mode's window report.
#pragma once

#include <cstdint>

// "SVGA detected.\n", or the missing-driver message and exit code 1.
void require_vesa_bios();
// The VBE version, the OEM string and, from VBE 2.0 on, the OEM revision and names; an older
// BIOS prints `older_bios_gap` in their place.
void print_adapter_identity(const char *older_bios_gap);
// Queries the mode: "Mode detection failed.\n" when refused, else "\nMode %x selected.\n\n" and
// the resolution, banks and window lines of zmodeinfo; true when the report was printed.
bool report_mode_information(int mode);
// "\n\nPRESS ANY KEY TO ENTER GRAPHICS MODE\n", a key, then mode 13h (zstartvga).
void wait_to_enter_graphics();
// Prints the message and ends the program with exit code 1.
[[noreturn]] void end_with_exit_1(const char *message);
// A refused mode set: back to the mode the program found, so that the message can be read, then
// "Unable to initialize graphics mode.\n" and exit code 1.
[[noreturn]] void end_on_refused_mode(int16_t savedmode);

// The menu of `count` modes, modes[1] to modes[count], each shown by label_of(mode) on its own
// row from `first_row` on: any key but Enter moves the highlight (colour 12) down and round;
// Enter picks the highlighted mode, which is returned with the text position on the row after
// the last label.
int run_mode_menu(const int32_t *modes, int count, int first_row, const char *(*label_of)(int));

// The 256-colour VESA modes the adapter offers, in entries 1 to modecount.
extern int32_t modelist[8];
extern int32_t modecount;
int modetextindex(int mode); // the row of the label table: 0 for 11Ch and any unknown mode
void buildmodelist();
int choosemode(); // the menu from text row 13
// The 256-colour programs' text part: the adapter report with its memory line, the mode menu
// (ending the program when the list is empty) and the chosen mode's report; gives the mode.
int report_adapter_and_choose_mode();
