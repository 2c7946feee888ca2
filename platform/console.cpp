// The text console behind printf and scanf: output at the BIOS cursor of the text screen, copied
// to the host's standard output and to a transcript; input as typed lines, echoed and editable
// with Backspace, scanned with the standard formatted input.
//
// In a graphics mode the output still goes to the text screen's memory (and the host's output),
// so a message printed there is on the text screen when the program returns to text mode.
//
// The host's copy follows the cursor, so that text a program places on the screen reads as it
// stands there: when the program has moved the cursor since the copy's last text, the copy
// starts a new line for another row (or a column to the left) and fills with spaces up to the
// column.
#define ZBK_HOST_STDIO
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "bus.h"
#include "machine.h"
#include "runtime.h"
#include "video.h"

namespace virtual_pc {
namespace {

// DOS line input holds at most 127 characters before the Enter.
constexpr size_t longest_typed_line = 127;
constexpr int tab_width = 8;

struct console_state {
    // Guards everything below: a front end reads the transcript from its own thread.
    std::mutex mutex;
    std::string transcript;
    uint8_t attribute = normal_attribute;
    // Where the host's copy of the output stands on the screen.
    text_position copy_at;
};

// Never destroyed: a front end may still read the transcript while the program's exit runs the
// static destructors.
console_state &console() {
    static auto *state = new console_state();
    return *state;
}

// Typed input that a scan has not consumed yet; used by the program's thread only.
std::string &unread_input() {
    static std::string input;
    return input;
}

void show_byte(char character, uint8_t attribute) {
    switch (character) {
    case '\n':
        teletype_output('\r');
        teletype_output('\n');
        break;
    case '\t':
        do {
            teletype_output(' ', attribute);
        } while (bios_cursor().column % tab_width != 0);
        break;
    default:
        teletype_output(static_cast<uint8_t>(character), attribute);
    }
}

// Brings the host's copy to the cursor, where the next text goes.
void follow_cursor_in_copy(console_state &state) {
    const text_position cursor = bios_cursor();
    const text_position at = state.copy_at;
    if (cursor.row == at.row && cursor.column == at.column) return;
    int column = at.column;
    if (cursor.row != at.row || cursor.column < at.column) {
        if (at.column > 0) std::fputc('\n', stdout);
        column = 0;
    }
    for (; column < cursor.column; ++column) std::fputc(' ', stdout);
}

void write_text(std::string_view text) {
    machine_call call;
    note_program_activity(); // a loop that prints is no waiting loop
    console_state &state = console();
    std::lock_guard lock(state.mutex);
    follow_cursor_in_copy(state);
    for (char character : text) {
        show_byte(character, state.attribute);
        std::fputc(character, stdout);
        if (character == '\n') std::fflush(stdout);
    }
    state.copy_at = bios_cursor();
    state.transcript.append(text);
}

// Reads one line from the console keyboard up to Enter, echoing it; the line ends with '\n'.
std::string read_typed_line() {
    std::string line;
    for (;;) {
        const int key = getch();
        if (key == 0) {
            getch(); // an extended key: its scan code follows and means nothing here
        } else if (key == '\r' || key == '\n') {
            write_text("\n");
            return line + '\n';
        } else if (key == '\b') {
            if (!line.empty()) {
                line.pop_back();
                write_text("\b \b");
            }
        } else if (key >= ' ' && key != 0x7F && line.size() < longest_typed_line) {
            line += static_cast<char>(key);
            write_text(std::string_view(&line.back(), 1));
        }
    }
}

// Scans the unread input with the format. When the scan runs out of input before the format is
// done, another line is typed and the scan starts again on the longer input, so a conversion
// waits across empty lines as it does on a terminal. The consumed input is dropped.
int scan_typed_input(const char *format, va_list args) {
    std::string &input = unread_input();
    if (input.empty()) input = read_typed_line();
    for (;;) {
        FILE *stream = fmemopen(input.data(), input.size(), "r");
        if (stream == nullptr) return EOF;
        va_list attempt;
        va_copy(attempt, args);
        const int result = std::vfscanf(stream, format, attempt);
        va_end(attempt);
        const bool ran_out = std::feof(stream) != 0;
        const long consumed = std::ftell(stream);
        std::fclose(stream);
        if (!ran_out) {
            input.erase(0, consumed < 0 ? 0 : static_cast<size_t>(consumed));
            return result;
        }
        input += read_typed_line();
    }
}

} // namespace

std::string console_transcript() {
    console_state &state = console();
    std::lock_guard lock(state.mutex);
    return state.transcript;
}

} // namespace virtual_pc

using namespace virtual_pc;

int console_vprintf(const char *format, va_list args) {
    boot();
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) return length;
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    write_text(text);
    return length;
}

int console_printf(const char *format, ...) {
    va_list args;
    va_start(args, format);
    const int length = console_vprintf(format, args);
    va_end(args);
    return length;
}

int console_puts(const char *text) {
    boot();
    const std::string line = std::string(text) + '\n';
    write_text(line);
    return static_cast<int>(line.size());
}

int console_putchar(int c) {
    boot();
    const char character = static_cast<char>(c);
    write_text(std::string_view(&character, 1));
    return static_cast<unsigned char>(character);
}

int console_write(const char *text) {
    boot();
    const std::string_view view(text);
    write_text(view);
    return static_cast<int>(view.size());
}

int console_scanf(const char *format, ...) {
    boot();
    va_list args;
    va_start(args, format);
    const int result = scan_typed_input(format, args);
    va_end(args);
    return result;
}

void console_clear() {
    boot();
    console_state &state = console();
    std::lock_guard lock(state.mutex);
    clear_text_screen(state.attribute);
}

void console_goto(int column, int row) {
    boot();
    // Like conio, a position off the screen is ignored.
    if (column < 1 || column > text_columns || row < 1 || row > text_rows) return;
    std::lock_guard lock(console().mutex);
    set_bios_cursor({column - 1, row - 1});
}

int console_column() {
    boot();
    return bios_cursor().column + 1;
}

int console_row() {
    boot();
    return bios_cursor().row + 1;
}

void console_text_colour(int colour) {
    boot();
    console_state &state = console();
    std::lock_guard lock(state.mutex);
    // The foreground colour and the blink bit; the background stays.
    state.attribute = static_cast<uint8_t>((state.attribute & 0x70) | (colour & 0x8F));
}
