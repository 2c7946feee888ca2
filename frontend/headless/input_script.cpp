/*
 * Turns a script's text into a list of checked commands, or into the first error and no commands.
 * Each line loses its leading blanks, and its first word is looked up in a table whose row gives
 * the action and the function that parses the remaining text into the command. Those functions
 * share one convention: a message on failure, nothing on success, and the first message ends the
 * parse. The line number is added at the top level, so the messages leave it out.
 */
#include "input_script.h"

#include "machine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace frontend {
namespace {

// What went wrong with a line's arguments; empty when they were fine.
using argument_problem = std::optional<std::string>;

constexpr std::string_view blanks = " \t";
constexpr int screen_width = 320, screen_height = 200;

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(blanks);
    // Text of nothing but blanks gives an empty view, which callers test as a missing argument;
    // substr would throw on npos.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Splits off the first word; `rest` keeps what follows the blank after it.
std::string_view first_word(std::string_view text, std::string_view &rest) {
    // Without a blank, min turns npos into the text's length: the whole text is the word and rest
    // is empty. Just one blank is dropped after the word, so "type  hi" with two blanks leaves "
    // hi" to be typed.
    const size_t end = std::min(text.find_first_of(blanks), text.size());
    rest = end < text.size() ? text.substr(end + 1) : std::string_view{};
    return text.substr(0, end);
}

std::optional<int> number_in_base(std::string_view text, int base) {
    int value = 0;
    const char *end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, base);
    // from_chars stops at the first character it cannot use, so stop must have reached the end:
    // "12x" is refused, as is a number too large for int. It accepts a minus sign, hence the
    // separate test for negative values.
    if (text.empty() || error != std::errc{} || stop != end || value < 0) return std::nullopt;
    return value;
}

std::optional<int> decimal(std::string_view text) {
    return number_in_base(text, 10);
}

// A whole number with an optional minus sign.
std::optional<int> signed_decimal(std::string_view text) {
    // The sign comes off first because decimal refuses negative numbers: "-40" is read as 40 and
    // then negated. The magnitude is at most INT_MAX, so neither the negation nor a later abs can
    // overflow.
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    const auto magnitude = decimal(text);
    if (!magnitude) return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

std::optional<int> hexadecimal(std::string_view text) {
    // from_chars takes no 0x prefix. "0x13" and "13" both give 19, while "0x" alone leaves no
    // digits and is refused.
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    return number_in_base(text, 16);
}

// Printable ASCII and the control characters that the escapes can produce. Bytes above 7Eh fail
// whether char is signed or not.
bool typable(char c) {
    return (c >= ' ' && c <= '~') || c == '\n' || c == '\t' || c == '\x1b';
}

std::string hex_digits(char c) {
    char digits[4];
    // The cast keeps a negative char from widening to eight digits; two digits and the terminator
    // fit the buffer.
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    return digits;
}

// Resolves \n \e \t \\.
argument_problem resolve_escapes(std::string_view text, std::string &resolved) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            // Steps to the character after the backslash, and keeps a backslash at the very end
            // from being read past.
            if (++i == text.size()) return "unfinished escape at the end of the line";
            constexpr std::string_view names = "net\\", meanings = "\n\x1b\t\\";
            // The two strings run in parallel: t is found at index 2, where meanings holds the
            // tab.
            const size_t which = names.find(text[i]);
            if (which == std::string_view::npos)
                return "unknown escape: \\" + std::string(1, text[i]);
            c = meanings[which];
        }
        resolved += c;
    }
    return std::nullopt;
}

argument_problem missing_argument(std::string_view command) {
    return "missing argument to " + std::string(command);
}

// The argument of a one-word command; refuses more words.
argument_problem single_word(std::string_view command, std::string_view arguments,
                             std::string_view &word) {
    std::string_view rest;
    // The word is a view into the script's text; callers that keep it copy it into the command's
    // own strings.
    word = first_word(trimmed(arguments), rest);
    if (word.empty()) return missing_argument(command);
    if (!trimmed(rest).empty()) return "too many arguments to " + std::string(command);
    return std::nullopt;
}

// An optional trailing time-out in milliseconds.
argument_problem read_timeout(std::string_view text, script_command &command) {
    // Set first, so that a line without a time-out keeps the default.
    command.timeout_ms = default_wait_timeout_ms;
    if (text.empty()) return std::nullopt;
    const auto timeout = decimal(text);
    if (!timeout) return "not a time-out in milliseconds: " + std::string(text);
    command.timeout_ms = *timeout;
    return std::nullopt;
}

argument_problem parse_typed_text(std::string_view name, std::string_view arguments,
                                  script_command &command) {
    if (arguments.empty()) return missing_argument(name);
    // The arguments are not trimmed here: further blanks before the text and blanks after it are
    // typed too.
    command.written = arguments;
    if (auto problem = resolve_escapes(arguments, command.text)) return problem;
    // Checked after the escapes are resolved, since the resulting characters are what gets typed.
    // A UTF-8 é is refused at its first byte, as 0xc3.
    const auto untypable = std::ranges::find_if_not(command.text, typable);
    if (untypable != command.text.end()) return "cannot type character 0x" + hex_digits(*untypable);
    return std::nullopt;
}

argument_problem parse_key(std::string_view name, std::string_view arguments,
                           script_command &command) {
    std::string_view word;
    if (auto problem = single_word(name, arguments, word)) return problem;
    const auto key = key_from_name(word);
    if (!key) return "unknown key: " + std::string(word);
    command.written = word;
    command.key = *key;
    return std::nullopt;
}

// X Y, a pixel of the 320x200 screen.
argument_problem parse_screen_position(std::string_view name, std::string_view arguments,
                                       script_command &command) {
    std::string_view rest;
    const std::string_view x_text = first_word(trimmed(arguments), rest);
    std::string_view y_text;
    // Catches both a missing Y and a third word. With no arguments at all x_text is empty too, and
    // this reports the missing argument.
    if (auto problem = single_word(name, rest, y_text)) return problem;
    const auto x = decimal(x_text), y = decimal(y_text);
    // decimal gives no negative numbers, so the upper edges are enough: "319 199" is the last
    // pixel and 320 is refused.
    if (!x || !y || *x >= screen_width || *y >= screen_height)
        return "not a pixel of the 320x200 screen: " + std::string(trimmed(arguments));
    command.written = trimmed(arguments);
    command.x = *x;
    command.y = *y;
    return std::nullopt;
}

// left (also when left out) or right.
argument_problem parse_mouse_button(std::string_view name, std::string_view arguments,
                                    script_command &command) {
    // A left-out button is replaced by the word itself, so the checks below and written treat it
    // as if the script had said it.
    if (trimmed(arguments).empty()) arguments = "left";
    std::string_view word;
    if (auto problem = single_word(name, arguments, word)) return problem;
    if (word != "left" && word != "right") return "not a mouse button: " + std::string(word);
    command.written = word;
    command.button =
        word == "left" ? virtual_pc::mouse_buttons::left : virtual_pc::mouse_buttons::right;
    return std::nullopt;
}

// The stick named by the first word: A or B.
argument_problem read_stick(std::string_view arguments, script_command &command,
                            std::string_view &rest) {
    const std::string_view word = first_word(trimmed(arguments), rest);
    if (word != "A" && word != "B") return "not a stick (A or B): " + std::string(word);
    command.stick = word == "A" ? virtual_pc::sticks::a : virtual_pc::sticks::b;
    return std::nullopt;
}

// S X Y: a stick and its position, -100 to 100 on each axis.
argument_problem parse_stick_position(std::string_view name, std::string_view arguments,
                                      script_command &command) {
    // Tested before read_stick, which would report an empty stick name instead of a missing
    // argument.
    if (trimmed(arguments).empty()) return missing_argument(name);
    std::string_view rest, y_text;
    if (auto problem = read_stick(arguments, command, rest)) return problem;
    // first_word takes its text by value, so rest can be both the source and the place for what
    // remains.
    const std::string_view x_text = first_word(trimmed(rest), rest);
    if (auto problem = single_word(name, rest, y_text)) return problem;
    const auto x = signed_decimal(x_text), y = signed_decimal(y_text);
    constexpr int full = 100;
    if (!x || !y || std::abs(*x) > full || std::abs(*y) > full)
        return "not a stick position from -100 to 100: " + std::string(trimmed(arguments));
    command.written = trimmed(arguments);
    command.x = *x;
    command.y = *y;
    return std::nullopt;
}

// S N: a stick and one of its buttons, 1 or 2.
argument_problem parse_stick_button(std::string_view name, std::string_view arguments,
                                    script_command &command) {
    if (trimmed(arguments).empty()) return missing_argument(name);
    std::string_view rest, word;
    if (auto problem = read_stick(arguments, command, rest)) return problem;
    if (auto problem = single_word(name, rest, word)) return problem;
    if (word != "1" && word != "2") return "not a stick button (1 or 2): " + std::string(word);
    command.written = trimmed(arguments);
    // Scripts count the buttons from 1, commands from 0: "stick-hold A 2" stores button 1.
    command.button = word == "1" ? 0 : 1;
    return std::nullopt;
}

argument_problem parse_milliseconds(std::string_view name, std::string_view arguments,
                                    script_command &command) {
    std::string_view word;
    if (auto problem = single_word(name, arguments, word)) return problem;
    const auto milliseconds = decimal(word);
    if (!milliseconds) return "not a number of milliseconds: " + std::string(word);
    command.number = *milliseconds;
    return std::nullopt;
}

// TEXT [MS], or "TEXT" [MS] when the text itself ends in a number.
argument_problem parse_awaited_text(std::string_view name, std::string_view arguments,
                                    script_command &command) {
    std::string_view text = trimmed(arguments), timeout;
    if (text.starts_with('"')) {
        // The last quote closes the text, so quotes inside it are kept. Index 0 means that the
        // opening quote is the only one.
        const size_t closing = text.rfind('"');
        if (closing == 0) return "missing closing quote";
        // Taken before text is narrowed, while closing still fits it: "Score 10" 500 has closing
        // at 9, which gives the time-out 500 and the eight characters between the quotes.
        timeout = trimmed(text.substr(closing + 1));
        text = text.substr(1, closing - 1);
    } else if (const size_t last_blank = text.find_last_of(blanks);
               last_blank != std::string_view::npos && decimal(text.substr(last_blank + 1))) {
        // "Level 3" waits for Level with a time-out of 3 ms, while "Level three" is awaited whole.
        // A lone number has no blank before it and stays text.
        timeout = text.substr(last_blank + 1);
        text = trimmed(text.substr(0, last_blank));
    }
    // A pair of quotes with nothing between them ends up here as well.
    if (text.empty()) return missing_argument(name);
    command.written = text;
    if (auto problem = resolve_escapes(text, command.text)) return problem;
    // Whatever followed a closing quote is first checked here, so a word that is no number is
    // refused.
    return read_timeout(timeout, command);
}

argument_problem parse_awaited_mode(std::string_view name, std::string_view arguments,
                                    script_command &command) {
    std::string_view timeout;
    const std::string_view mode_text = first_word(trimmed(arguments), timeout);
    if (mode_text.empty()) return missing_argument(name);
    const auto mode = hexadecimal(mode_text);
    // The digits are hexadecimal even without a prefix: "101" is stored as 257.
    if (!mode || *mode > 0xffff) return "not a video mode: " + std::string(mode_text);
    command.written = mode_text;
    command.number = *mode;
    // All that follows the mode counts as the time-out, so a third word, as in "13 500 x", makes
    // it fail.
    return read_timeout(trimmed(timeout), command);
}

argument_problem parse_file_name(std::string_view name, std::string_view arguments,
                                 script_command &command) {
    // The whole rest of the line is the name: blanks inside it are kept and backslashes are not
    // treated as escapes.
    const std::string_view file = trimmed(arguments);
    if (file.empty()) return missing_argument(name);
    command.text = command.written = file;
    return std::nullopt;
}

argument_problem parse_exit_code(std::string_view name, std::string_view arguments,
                                 script_command &command) {
    // Without an argument, number keeps its initial 0, which is the default exit code.
    if (trimmed(arguments).empty()) return std::nullopt;
    std::string_view word;
    if (auto problem = single_word(name, arguments, word)) return problem;
    const auto code = decimal(word);
    if (!code || *code > 255) return "not an exit code: " + std::string(word);
    command.number = *code;
    return std::nullopt;
}

// Every command a script knows. A new command is one row here, one value of script_action and
// its case in script_runner.cpp.
struct command_syntax {
    std::string_view name;
    script_action action;
    // Called with the action already set; fills in the fields that action uses. The name serves
    // for messages.
    argument_problem (*parse_arguments)(std::string_view name, std::string_view arguments,
                                        script_command &command);
};

// Commands that take the same arguments share a parser, and the action alone tells them apart.
constexpr std::array command_table = std::to_array<command_syntax>({
    {"type", script_action::type, parse_typed_text},
    {"press", script_action::press, parse_key},
    {"hold", script_action::hold, parse_key},
    {"release", script_action::release, parse_key},
    {"mouse", script_action::mouse_move, parse_screen_position},
    {"click", script_action::click, parse_mouse_button},
    {"button-down", script_action::button_down, parse_mouse_button},
    {"button-up", script_action::button_up, parse_mouse_button},
    {"stick", script_action::stick_move, parse_stick_position},
    {"stick-press", script_action::stick_press, parse_stick_button},
    {"stick-hold", script_action::stick_hold, parse_stick_button},
    {"stick-release", script_action::stick_release, parse_stick_button},
    {"wait", script_action::wait, parse_milliseconds},
    {"wait-text", script_action::wait_text, parse_awaited_text},
    {"wait-screen", script_action::wait_screen, parse_awaited_text},
    {"wait-mode", script_action::wait_mode, parse_awaited_mode},
    {"png", script_action::save_png, parse_file_name},
    {"text", script_action::save_text, parse_file_name},
    {"quit", script_action::quit, parse_exit_code},
});

argument_problem parse_command(std::string_view line, script_command &command) {
    std::string_view arguments;
    const std::string_view name = first_word(line, arguments);
    // The name must match whole and in the same case, so "Press" is an unknown command.
    auto syntax = std::ranges::find(command_table, name, &command_syntax::name);
    if (syntax == command_table.end()) return "unknown command: " + std::string(name);
    command.action = syntax->action;
    return syntax->parse_arguments(name, arguments, command);
}

// A # counts just as the first non-blank character; further on it belongs to the arguments.
bool ignored(std::string_view line) {
    const std::string_view content = trimmed(line);
    return content.empty() || content.starts_with('#');
}

} // namespace

parsed_script parse_input_script(std::string_view script) {
    parsed_script parsed;
    int line_number = 0;
    while (!script.empty()) {
        // The last line may lack a newline: end is then the script's size, and the min below keeps
        // remove_prefix from going one past it.
        const size_t end = std::min(script.find('\n'), script.size());
        std::string_view line = script.substr(0, end);
        script.remove_prefix(std::min(end + 1, script.size()));
        // Counted before any line is skipped, so that blank lines and comments do not shift the
        // numbers in messages.
        ++line_number;
        // The carriage return of a CRLF line is not among the blanks and would otherwise stick to
        // the last argument.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (ignored(line)) continue;
        script_command command;
        command.line = line_number;
        // ignored has let the line through, so a non-blank exists and the search cannot give npos.
        // The line's end stays as it is, because type keeps trailing blanks.
        line.remove_prefix(line.find_first_not_of(blanks));
        if (auto problem = parse_command(line, command)) {
            // Drops the commands parsed so far, so a caller cannot run the first part of a bad
            // script.
            parsed.commands.clear();
            parsed.error = script_error{line_number, std::move(*problem)};
            return parsed;
        }
        parsed.commands.push_back(std::move(command));
    }
    return parsed;
}

std::string printable(std::string_view text) {
    constexpr size_t longest = 160;
    std::string shown;
    for (const char c : text) {
        // Tested before each character, so the dots appear just when something is left out. An
        // escape adds four characters at once, so 159 can grow to 163 before the cut.
        if (shown.size() >= longest) return shown + "...";
        shown += c >= ' ' && c <= '~' ? std::string(1, c) : "\\x" + hex_digits(c);
    }
    return shown;
}

std::string describe(const script_error &error) {
    // Messages quote words from the script, which may hold arbitrary bytes, so the finished line
    // is made printable as a whole.
    return printable("script line " + std::to_string(error.line) + ": " + error.message);
}

} // namespace frontend
