// demo38: the serial-link terminal and chat. It reads its settings from zlink.cfg, opens the COM
// port, shows the settings on a blue text screen and offers five choices: call or answer
// through a modem into a terminal screen, or call or answer directly across a null-modem cable
// into a split-screen chat with a second copy. It writes the 80x25 colour text screen itself.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame.h"
#include "zbk.h"

namespace {

constexpr uint32_t text_screen = 0xB8000;
constexpr int screen_columns = 80, screen_rows = 25, row_bytes = screen_columns * 2;
// Text memory that the console may write: the 2000 cells of the screen. With wrap off a long
// line runs on into the next rows' cells; what would run past the last cell is not written.
constexpr uint32_t text_screen_end = text_screen + screen_rows * row_bytes;
constexpr uint8_t escape = 27;
constexpr uint8_t dark_shade = 0xB2, double_line = 0xCD;
constexpr int line_capacity = 256;

// The text console's state.
uint32_t consolecell = text_screen;
uint8_t consoleattr = 0;
int32_t consolescroll = 1;
int32_t consolewrap = 1;
int32_t consolerow = 0;
int32_t consolecol = 0;

void put_cell(uint8_t code) {
    if (consolecell + 1 >= text_screen_end) return;
    uint8_t *cell = linear(consolecell);
    cell[0] = code;
    cell[1] = consoleattr;
}

void setattribute(int fg, int bg) {
    consoleattr = uint8_t((bg & 15) * 16 + (fg & 15));
}

void gotocell(int col, int row) {
    consolecol = col;
    consolerow = row;
    consolecell = text_screen + uint32_t(row * row_bytes + col * 2);
}

void stepcolumn() {
    consolecol += 1;
    if (consolecol == screen_columns && consolewrap == 1) {
        consolecol = 0;
        consolerow += 1;
    }
}

void fillcells(int x1, int y1, int x2, int y2, char ch) {
    for (int y = y1; y <= y2; ++y) {
        gotocell(x1, y);
        for (int n = 0; n < x2 - x1 + 1; ++n) {
            put_cell(uint8_t(ch));
            consolecell += 2;
            stepcolumn();
        }
    }
}

// A row of one character, cell by cell.
void drawrule(int row, uint8_t code) {
    gotocell(0, row);
    for (int n = 0; n < screen_columns; ++n) {
        put_cell(code);
        consolecell += 2;
        stepcolumn();
    }
}

void ringbell() {
    sound(400);
    delay(20);
    sound(200);
    delay(20);
    nosound();
}

void emitchar(uint8_t code) {
    if (code >= 32) {
        put_cell(code);
        consolecell += 2;
        stepcolumn();
    } else if (code == 7) {
        ringbell();
    } else if (code == 8) {
        if (consolecol > 0) gotocell(consolecol - 1, consolerow);
    } else if (code == 9) {
        for (int n = 0; n < 4; ++n) stepcolumn();
        gotocell(consolecol, consolerow);
    } else if (code == 10 || code == 13) {
        gotocell(0, consolerow + 1);
    }
    if (consolerow >= screen_rows && consolescroll == 1) {
        uint8_t *screen = linear(text_screen);
        std::memmove(screen, screen + row_bytes, (screen_rows - 1) * row_bytes);
        const int col = consolecol;
        fillcells(0, screen_rows - 1, screen_columns - 1, screen_rows - 1, ' ');
        gotocell(col, screen_rows - 1);
    }
}

// Formats like printf, however long the text comes out (a long modem command on the settings
// screen is shown whole).
__attribute__((format(__printf__, 1, 2))) void printconsole(const char *format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::vector<char> text(size_t(std::max(length, 0)) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    for (const char *c = text.data(); *c; ++c) emitchar(uint8_t(*c));
}

void place_cursor(int col, int row) {
    cpu_registers regs;
    regs.eax = 0x0200;
    regs.ebx = 0;
    regs.edx = uint32_t(row << 8 | col);
    call_interrupt(0x10, regs);
}

// The BIOS keyboard: a key waiting, and its character code.
bool key_waiting() {
    cpu_registers regs;
    regs.eax = 0x0100;
    call_interrupt(0x16, regs);
    return (regs.eax & 0xFFFF) != 0;
}

uint8_t read_key() {
    cpu_registers regs;
    regs.eax = 0x0000;
    call_interrupt(0x16, regs);
    return uint8_t(regs.eax);
}

// ---------------------------------------------------------------------------------------------
// Configuration

// The next line of the file; a line the file does not have reads as empty.
void read_line(FILE *file, char *line) {
    if (!std::fgets(line, line_capacity, file)) line[0] = '\0';
}

void copy_command(const char *line, char *setting) {
    std::strcpy(setting, line);
    const size_t length = std::strlen(setting);
    if (length > 0 && setting[length - 1] == '\n') setting[length - 1] = '\0';
}

bool usable_rate(uint32_t rate) {
    for (uint32_t known : {9600u, 14400u, 19200u, 38400u, 57600u, 115200u})
        if (rate == known) return true;
    return false;
}

void readconfig(const char *name) {
    zlinkbaud = 0xFFFFFFFFu;
    zlinkport = zlinkirq = zlinkbase = zlinkvector = -1;
    FILE *file = fopen(name, "r");
    if (!file) {
        printf("Could not open zlink.cfg file.");
        std::exit(1);
    }
    char line[line_capacity];
    read_line(file, line);
    copy_command(line, zlinkinit);
    read_line(file, line);
    copy_command(line, zlinkhangup);
    read_line(file, line);
    unsigned long rate = zlinkbaud;
    std::sscanf(line, "%lu", &rate);
    zlinkbaud = uint32_t(rate);
    if (!usable_rate(zlinkbaud)) zlinkbaud = 9600;
    read_line(file, line);
    std::sscanf(line, "%hi", &zlinkport);
    printf("read %hi\n", zlinkport);
    if (zlinkport < 1 || zlinkport > 4) zlinkport = 1;
    read_line(file, line);
    std::sscanf(line, "%hi", &zlinkirq);
    std::fclose(file);
    if (zlinkirq == -1 || zlinkbase == -1) zguessport();
    printf("Found UART at port 0x%x, irq %d...\n\n", unsigned(uint16_t(zlinkbase)), zlinkirq);
    if (zlinkvector == -1) zfindvector();
    if (zlinkvector == 0x67) {
        printf("Warning: no NULL or iret interrupt vectors were found in the 0x60 to 0x66\n"
               "range.  Aborting.\n");
        std::exit(1);
    }
}

// ---------------------------------------------------------------------------------------------
// Screens

void showsettings() {
    setattribute(15, 1);
    fillcells(0, 0, 79, 24, ' ');
    gotocell(30, 0);
    printconsole("ZBK Communications Demo");
    gotocell(2, 2);
    printconsole("\n\n\n");
    printconsole("MODEM INIT STRING  : %s\n", zlinkinit);
    printconsole("MODEM HANGUP STRING: %s\n", zlinkhangup);
    printconsole("BAUD RATE:           %lu\n", static_cast<unsigned long>(zlinkbaud));
    printconsole("COM PORT:            %i\n", zlinkport);
    printconsole("IRQ NUMBER:          %i\n", zlinkirq);
    printconsole("UART:                %i\n", zlinkbase);
    printconsole("VECTOR:              %i\n", zlinkvector);
}

void showmenu() {
    gotocell(0, 15);
    printconsole("1. Call (Modem)\n");
    printconsole("2. Answer (Modem)\n");
    printconsole("3. Call (Direct)\n");
    printconsole("4. Answer (Direct)\n");
    printconsole("5. Quit\n");
    printconsole("Selection:");
    place_cursor(10, 20);
}

// Esc on the terminal and chat screens: what is still arriving and typed is thrown away.
void leave_screen() {
    while (zreceivebyte() != -1) {
    }
    while (key_waiting()) read_key();
    printf("\n\n");
}

void send_key(uint8_t code) {
    zsendbytes(&code, 1);
}

void dialout() {
    fillcells(0, 0, 79, 24, ' ');
    gotocell(0, 0);
    printconsole("Enter the number to dial:");
    place_cursor(26, 0);
    char number[80] = "";
    scanf("%79s", number);
    zplacecall(number);
}

void awaitcall() {
    fillcells(0, 0, 79, 24, ' ');
    gotocell(0, 0);
    printconsole("Waiting for call...");
    zpickup();
}

void runterminal() {
    consolewrap = 0;
    fillcells(0, 0, 79, 24, ' ');
    gotocell(0, 0);
    printconsole("Terminal mode...  Press ESC to quit");
    gotocell(0, 2);
    for (;;) {
        if (key_waiting()) {
            const uint8_t code = read_key();
            if (code == escape) return leave_screen();
            send_key(code);
        }
        const int32_t byte = zreceivebyte();
        if (byte >= 0) emitchar(uint8_t(byte));
    }
}

// One side of the chat: where its text goes on, and the rows it cycles through.
struct chat_pane {
    int col, row;
    int top, end_row; // text starts again at top when it reaches end_row
};

void write_to_pane(chat_pane &pane, uint8_t code) {
    gotocell(pane.col, pane.row);
    emitchar(code);
    pane.col = consolecol;
    pane.row = consolerow;
    if (pane.row == pane.end_row) pane.row = pane.top;
    if (pane.col == 0) fillcells(0, pane.row, 79, pane.row, ' ');
}

void runchat() {
    consolewrap = 1;
    setattribute(15, 1);
    fillcells(0, 0, 79, 24, ' ');
    setattribute(3, 1);
    fillcells(0, 0, 79, 0, ' ');
    fillcells(0, 12, 79, 13, ' ');
    drawrule(1, dark_shade);
    drawrule(12, double_line);
    drawrule(14, dark_shade);
    gotocell(34, 0);
    printconsole("Remote User");
    gotocell(34, 13);
    printconsole("Local User");
    setattribute(15, 1);
    chat_pane local{0, 15, 15, 25}, remote{0, 2, 2, 12};
    place_cursor(local.col, local.row);
    consolescroll = 0;
    for (;;) {
        if (key_waiting()) {
            const uint8_t code = read_key();
            if (code == escape) return leave_screen();
            send_key(code);
            write_to_pane(local, code);
            place_cursor(local.col, local.row);
        }
        const int32_t byte = zreceivebyte();
        if (byte >= 0) write_to_pane(remote, uint8_t(byte));
    }
}

void pickmode() {
    for (;;) {
        switch (getch()) {
        case '1':
            dialout();
            return runterminal();
        case '2':
            awaitcall();
            return runterminal();
        case '3':
        case '4':
            return runchat();
        case '5':
            return;
        default:
            break;
        }
    }
}

} // namespace

int main() {
    print_example_title(38);
    printf("Uses the communications library to either call a BBS or talk\n");
    printf("directly across a null modem connection.  For a null modem connection\n");
    printf("both computers should be running the program and one person will\n");
    printf("dial while the other answers.\n");
    printf("** You must modify ZLINK.CFG before running this program **\n");
    printf("\n\nPress any key to continue.\n");
    wait_for_key();
    readconfig("zlink.cfg");
    zopenport();
    showsettings();
    printconsole(zlinkfifo == 1 ? "UART is a 16550" : "UART is an 8250");
    showmenu();
    pickmode();
    zcloseport();
    zswitchvideomode(3);
    return 0;
}
