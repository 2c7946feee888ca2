// The machine as a whole: its settings, the devices and their wiring, boot and shutdown, the
// front end, and the keyboard as the host drives it.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>

#include "bios/mouse_driver.h"
#include "bus.h"
#include "clock.h"
#include "cpu.h"
#include "cpu_throttle.h"
#include "devices/gameport.h"
#include "devices/keyboard.h"
#include "devices/mouse.h"
#include "devices/pic.h"
#include "devices/pit.h"
#include "devices/speaker.h"
#include "devices/uart.h"
#include "devices/vga.h"
#include "keyboard_layout.h"
#include "machine.h"
#include "machine_parts.h"
#include "screen_pacer.h"
#include "serial_line/serial_line.h"
#include "video.h"

namespace virtual_pc {
namespace {

// ---------------------------------------------------------------------------------------------
// Settings

constexpr const char *front_end_variable = "ZBK_FRONTEND";
// Under this name read_cpu_share defaults to full speed and choose_front_end returns null before
// it looks in the registry, so the name needs no registered factory.
constexpr const char *no_front_end = "none";
constexpr int bad_setting_exit_code = 2;

// ZBK_CPU_SPEED: how fast the program's thread runs. "paced" (the default for a program shown by
// a front end): one burst of screen writes per display frame, so that an unpaced loop draws at
// the display's rate on any host; a percentage ("0.5", "20", "100"): that share of one host core;
// "max" (the default without a front end: the data generator, tests): no limit. The virtual
// clock never limits it.
constexpr const char *cpu_speed_variable = "ZBK_CPU_SPEED";
// Zero cannot clash with a percentage the user gives, because read_cpu_share accepts only values
// above 0.
constexpr double paced_share = 0; // stands for "paced" in cpu_share

// ZBK_MOUSE=none: a PC without a mouse driver (int 33h reset reports none).
constexpr const char *mouse_variable = "ZBK_MOUSE";

// ZBK_UART=8250: serial ports without FIFOs.
constexpr const char *uart_variable = "ZBK_UART";
// ZBK_VESA=none: a PC whose video BIOS has no VESA extensions.
constexpr const char *vesa_variable = "ZBK_VESA";
// ZBK_GAMEPORT=none: a PC without a game port (port 201h reads FFh).
constexpr const char *game_port_variable = "ZBK_GAMEPORT";

// Read once at boot; changing the environment later has no effect on a running machine.
struct machine_settings {
    std::string front_end;
    double cpu_share = 1; // of a host core; paced_share for display pacing
    bool mouse_driver = true;
    uart_chip uart = uart_chip::uart_16550;
    bool vesa_bios = true;
    bool game_port = true;
};

// Only the exact lower-case text counts: unset, empty or "None" all leave the part installed, and
// no other value is reported as an error.
bool setting_is_none(const char *variable) {
    const char *value = std::getenv(variable);
    return value && std::string(value) == "none";
}

// An empty variable counts as unset. Any other unknown text ends the process instead of falling
// back to a default.
uart_chip read_uart_chip() {
    const char *text = std::getenv(uart_variable);
    if (!text || !*text || std::string(text) == "16550") return uart_chip::uart_16550;
    if (std::string(text) == "8250") return uart_chip::uart_8250;
    std::fprintf(stderr, "virtual PC: %s is \"%s\"; it may be 16550 or 8250\n", uart_variable,
                 text);
    std::exit(bad_setting_exit_code);
}

// Returns a share of a core, so "20" gives 0.2, while "100" gives 1, the same as "max". The front
// end must already be settled, since the default depends on it.
double read_cpu_share(const std::string &front_end) {
    const char *text = std::getenv(cpu_speed_variable);
    if (!text || !*text) return front_end == no_front_end ? 1 : paced_share;
    if (std::string(text) == "max") return 1;
    if (std::string(text) == "paced") return paced_share;
    char *end = nullptr;
    const double percent = std::strtod(text, &end);
    // Text left over after the number is refused, so "20%" fails at the percent sign. The range
    // test is written as a negation so that "nan", which strtod accepts and which fails both
    // comparisons, is refused too.
    if (*end != '\0' || !(percent > 0 && percent <= 100)) {
        std::fprintf(stderr,
                     "virtual PC: %s is \"%s\"; it may be paced, a percentage above 0 and up "
                     "to 100, or max\n",
                     cpu_speed_variable, text);
        std::exit(bad_setting_exit_code);
    }
    return percent / 100;
}

// Set and not empty: an empty variable names no display.
bool variable_given(const char *name) {
    const char *value = std::getenv(name);
    return value && *value;
}

bool display_available() {
    return variable_given("DISPLAY") || variable_given("WAYLAND_DISPLAY");
}

machine_settings read_settings() {
    machine_settings settings;
    const char *front_end = std::getenv(front_end_variable);
    // An empty variable counts as unset. The names picked here are looked up like a name the user
    // gives, so a program without a matching registered front end is refused at boot.
    settings.front_end = front_end && *front_end ? front_end
                         : display_available()   ? "sdl"
                                                 : "headless";
    settings.cpu_share = read_cpu_share(settings.front_end);
    settings.mouse_driver = !setting_is_none(mouse_variable);
    settings.vesa_bios = !setting_is_none(vesa_variable);
    settings.game_port = !setting_is_none(game_port_variable);
    settings.uart = read_uart_chip();
    return settings;
}

// ---------------------------------------------------------------------------------------------
// Front ends

std::map<std::string, front_end_factory> &front_end_registry() {
    // Created on first use and never freed, so register_front_end works even before this file's
    // own static objects are constructed.
    static auto *registry = new std::map<std::string, front_end_factory>();
    return *registry;
}

// Stays null with the virtual clock or with "none", which is why shut_down tests it.
std::unique_ptr<front_end> running_front_end;

[[noreturn]] void refuse_front_end(const std::string &name) {
    std::string known;
    // Each name brings its own trailing comma, and the format string ends the list with "none":
    // with headless and sdl registered it reads "headless, sdl, none".
    for (const auto &[registered, factory] : front_end_registry()) known += registered + ", ";
    std::fprintf(stderr, "virtual PC: there is no front end named \"%s\"; %s may be %s%s\n",
                 name.c_str(), front_end_variable, known.c_str(), no_front_end);
    std::exit(bad_setting_exit_code);
}

// The factory of the chosen front end, null for none.
front_end_factory choose_front_end(const machine_settings &settings) {
    // Null means that boot starts no front end. An unknown name does not return from here:
    // refuse_front_end ends the process.
    if (settings.front_end == no_front_end) return nullptr;
    auto found = front_end_registry().find(settings.front_end);
    if (found == front_end_registry().end()) refuse_front_end(settings.front_end);
    return found->second;
}

// ---------------------------------------------------------------------------------------------
// Devices and wiring

// The four serial ports: base address and IRQ (COM3 and COM4 move on a Micro Channel machine).
struct serial_port_wiring {
    uint16_t base;
    int irq;
};
constexpr serial_port_wiring isa_serial_ports[4] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}};
constexpr serial_port_wiring micro_channel_serial_ports[4] = {
    {0x3F8, 4}, {0x2F8, 3}, {0x3220, 3}, {0x3228, 3}};
constexpr int uart_registers = 8;

void raise_uart_irq(int irq) {
    raise_irq(irq);
}

// Holds the state behind the port handlers. wire_devices creates the one instance during boot, and
// it is never deleted, so handlers and other threads can still reach it while the process ends.
struct machine_devices {
    explicit machine_devices(uart_chip chip)
        : uarts{uart_device(chip, 4, raise_uart_irq), uart_device(chip, 3, raise_uart_irq),
                uart_device(chip, 4, raise_uart_irq), uart_device(chip, 3, raise_uart_irq)} {}
    pic_8259 pic;
    pit_8254 pit;
    keyboard_controller keyboard;
    pc_speaker speaker;
    std::array<uart_device, 4> uarts;
    // Switched to the other table before the ports are claimed. The UART handlers subtract the
    // base found here on each access, so the table must not change once the ports are claimed.
    const serial_port_wiring *serial_ports = isa_serial_ports;
    // Owns the peer made from the settings; uarts[0] gets only a plain pointer to it. A peer given
    // to attach_serial_peer is not stored here.
    std::unique_ptr<serial_peer> serial_line;
    game_port gameport;
};
// Null until wire_devices runs, so a function that uses it must first call boot() or check
// machine_ready().
machine_devices *devices = nullptr;

// These two are requests that boot reads once while it wires the machine; storing a new value
// afterwards does not rewire anything.
std::atomic<system_bus> chosen_bus{system_bus::isa};
std::atomic<bool> uarts_8250_requested{false};

// The member is a template argument, so the lambdas capture nothing and look up the global device
// object at each access.
template <typename device_type, device_type machine_devices::*member> port_handlers handlers_of() {
    return {[](uint16_t port) { return (devices->*member).read(port); },
            [](uint16_t port, uint8_t value) { (devices->*member).write(port, value); }};
}

// COM1's cable is plugged in when a program first touches the port, so that a program that
// never uses it opens no connection. A test on the virtual clock attaches its own.
bool serial_line_wanted = false;
void plug_in_serial_line() {
    // The exchange clears the flag before connecting, so the settings are consulted once at most,
    // and later accesses to the port return here.
    if (!std::exchange(serial_line_wanted, false)) return;
    // The callback wakes the delivery thread, which may be sleeping until an event time worked out
    // before the line had anything new.
    devices->serial_line = serial_peer_from_settings(notify_events_changed);
    devices->uarts[0].attach(devices->serial_line.get());
}

template <int index> uart_device &uart_in_use() {
    if (index == 0) plug_in_serial_line();
    return devices->uarts[index];
}

// Programs poll the line and modem status registers, whose bits change as the line moves on.
constexpr int line_status_register = 5, modem_status_register = 6;

template <int index> port_handlers uart_handlers() {
    // The device sees register numbers, not ports: on COM1 port 3FDh becomes 3FDh - 3F8h = 5, the
    // line status register.
    return {[](uint16_t port) {
                return uart_in_use<index>().read(port - devices->serial_ports[index].base, now());
            },
            [](uint16_t port, uint8_t value) {
                uart_in_use<index>().write(port - devices->serial_ports[index].base, value, now());
            }};
}

template <int index> port_handlers uart_status_handlers() {
    port_handlers handlers = uart_handlers<index>();
    // Adds to the value just read the time of the UART's next event.
    handlers.poll = [](uint16_t, uint8_t value) {
        return poll_answer{value, devices->uarts[index].next_event()};
    };
    return handlers;
}

void wire_serial_ports(bool virtual_time) {
    if (chosen_bus.load() == system_bus::micro_channel)
        devices->serial_ports = micro_channel_serial_ports;
    const port_handlers handlers[4] = {uart_handlers<0>(), uart_handlers<1>(), uart_handlers<2>(),
                                       uart_handlers<3>()};
    const port_handlers status_handlers[4] = {uart_status_handlers<0>(), uart_status_handlers<1>(),
                                              uart_status_handlers<2>(), uart_status_handlers<3>()};
    for (int index = 0; index < 4; ++index) {
        const uint16_t base = devices->serial_ports[index].base;
        claim_ports(base, base + uart_registers - 1, handlers[index]);
        // This range lies inside the one claimed just above (3FDh-3FEh within 3F8h-3FFh for COM1),
        // so it has to be claimed second for the status registers to keep their poll handler.
        claim_ports(base + line_status_register, base + modem_status_register,
                    status_handlers[index]);
        attach_timed_device(&devices->uarts[index]);
    }
    serial_line_wanted = !virtual_time;
}

constexpr uint16_t game_port_address = 0x201;

void wire_game_port(bool installed) {
    port_handlers handlers = handlers_of<game_port, &machine_devices::gameport>();
    // While a one-shot runs the answer may change at any moment, so the time given is 0; otherwise
    // it is UINT64_MAX, the value that stands for no coming event.
    handlers.poll = [](uint16_t, uint8_t value) {
        return poll_answer{value, devices->gameport.one_shots_running() ? 0 : UINT64_MAX};
    };
    // Empty handlers take the place of earlier ones, so this serves both boot and a later removal
    // of the port.
    claim_ports(game_port_address, game_port_address, installed ? handlers : port_handlers{});
}

void wire_devices(const machine_settings &settings, bool virtual_time) {
    // Either the program's request or the environment is enough for the older chip; neither can
    // overrule the other back to the 16550.
    const bool use_8250 = uarts_8250_requested.load() || settings.uart == uart_chip::uart_8250;
    devices = new machine_devices(use_8250 ? uart_chip::uart_8250 : uart_chip::uart_16550);
    claim_ports(0x20, 0x21, handlers_of<pic_8259, &machine_devices::pic>());
    claim_ports(0x40, 0x43, handlers_of<pit_8254, &machine_devices::pit>());
    // The PIT object also answers port 61h, apart from its own four ports, and passes its tone to
    // the speaker through the callback connected below.
    claim_ports(0x61, 0x61, handlers_of<pit_8254, &machine_devices::pit>());
    claim_ports(0x60, 0x60, handlers_of<keyboard_controller, &machine_devices::keyboard>());
    claim_ports(0x64, 0x64, handlers_of<keyboard_controller, &machine_devices::keyboard>());
    wire_game_port(settings.game_port);
    attach_timed_device(&devices->pit);
    attach_timed_device(&devices->keyboard);
    // Only the variable's presence counts: even an empty value turns logging on.
    devices->speaker.set_logging(std::getenv("ZBK_SPEAKER_LOG") != nullptr);
    devices->pit.connect_speaker([](unsigned hertz) { devices->speaker.sound(hertz); });
    wire_serial_ports(virtual_time);
}

// ---------------------------------------------------------------------------------------------
// Boot and shutdown

std::atomic<bool> virtual_clock_requested{false};
std::atomic<bool> ready{false};
std::once_flag boot_once;
// Code run by boot_machine may call boot() again, as set_vector does, and entering call_once again
// from inside its own call would deadlock. The flag is per thread, so other threads still wait
// until the boot is complete.
thread_local bool booting_here = false;

// Registered with on_exit, which hands over the program's exit code.
void shut_down(int exit_code, void *) {
    stop_screen_pacing();
    if (running_front_end) running_front_end->stop(exit_code);
    stop_interrupt_delivery();
}

void boot_machine() {
    // Settings are read and the front end is chosen first, so a bad value ends the process before
    // any device or thread exists.
    machine_settings settings = read_settings();
    bool virtual_time = virtual_clock_requested.load();
    // With the virtual clock the front end's name is not even looked up, so an unknown one is not
    // refused.
    front_end_factory front_end = virtual_time ? nullptr : choose_front_end(settings);
    start_clock(virtual_time);
    map_memory();
    wire_devices(settings, virtual_time);
    install_real_mode_vectors();
    install_system_configuration(chosen_bus.load());
    install_unused_irq_vectors();
    install_bios_timer();
    install_bios_keyboard();
    install_dpmi();
    install_dos();
    install_video();
    if (!settings.vesa_bios) set_vesa_bios_present(false);
    if (settings.mouse_driver) install_mouse_driver();
    // Published only after everything is installed; the release store pairs with the acquire load
    // in machine_ready, so a thread that sees true also sees the finished devices.
    ready.store(true, std::memory_order_release);
    // A virtual-clock machine ends its boot here: no delivery thread, pacing, throttle or exit
    // hook, since interrupts run on the program's own thread.
    if (virtual_time) return;
    start_interrupt_delivery();
    if (settings.cpu_share == paced_share) {
        // At full speed or a share of a core polls never sleep: the tests' and measurements'
        // runs, and a chosen share, stay as they are.
        start_poll_waits();
        {
            // The delivery thread is already running and advances devices under this lock.
            std::lock_guard lock(device_lock());
            vga().on_window_moved(screen_window_moved);
        }
        start_screen_pacing();
    } else {
        start_cpu_throttle(settings.cpu_share);
    }
    // Started last, so that a front end calling in from a thread of its own finds the machine
    // ready.
    if (front_end) {
        running_front_end = front_end();
        running_front_end->start();
    }
    on_exit(shut_down, nullptr);
}

// Runs due interrupts after the host changed the keyboard or the mouse (virtual clock: on the
// test's thread).
template <typename change_type> void change_from_host(change_type change) {
    // Devices may not exist yet when the host's first input arrives.
    boot();
    {
        // The lock must be released before run_due_interrupts, which takes the CPU lock and then
        // the device lock. Holding the device lock while waiting for the CPU lock would reverse
        // that order and could deadlock.
        std::lock_guard lock(device_lock());
        change();
    }
    note_machine_event();
    // Returns at once on the real-time clock, where the delivery thread serves the interrupt.
    run_due_interrupts();
}

} // namespace

bool machine_ready() {
    return ready.load(std::memory_order_acquire);
}

void boot() {
    if (machine_ready() || booting_here) return;
    std::call_once(boot_once, [] {
        booting_here = true;
        boot_machine();
        booting_here = false;
    });
}

// Recursive because a device that is advanced or changed under the lock can raise its interrupt
// there and then, and raise_irq locks again on the same thread.
std::recursive_mutex &device_lock() {
    static auto *lock = new std::recursive_mutex();
    return *lock;
}

void raise_irq(int irq) {
    std::lock_guard lock(device_lock());
    devices->pic.raise(irq);
}

// Call with the device lock held, as serve_one_irq does. A negative result means that no interrupt
// was due.
int acknowledge_irq() {
    return devices->pic.acknowledge();
}

// Only looks and acknowledges nothing, so the delivery loop can ask before it waits for the CPU
// lock. The caller holds the device lock.
bool irq_deliverable() {
    return devices->pic.deliverable_irq() >= 0;
}

void use_virtual_clock() {
    if (machine_ready() && !clock_is_virtual()) {
        std::fprintf(stderr, "virtual PC: use_virtual_clock comes after the machine started on "
                             "the real-time clock; call it before anything else\n");
        std::abort();
    }
    virtual_clock_requested.store(true);
}

bool uses_virtual_clock() {
    // Before boot no clock is running yet, so the pending request is the answer.
    return machine_ready() ? clock_is_virtual() : virtual_clock_requested.load();
}

void set_system_bus(system_bus bus) {
    chosen_bus.store(bus);
}

void use_8250_uarts() {
    uarts_8250_requested.store(true);
}

void attach_serial_peer(serial_peer *peer) {
    boot();
    std::lock_guard lock(device_lock());
    // Keeps the first access to COM1 from replacing this peer with the one from the settings. The
    // caller keeps ownership and must keep the peer alive while it is attached.
    serial_line_wanted = false;
    devices->uarts[0].attach(peer);
}

void register_front_end(const std::string &name, front_end_factory factory) {
    // Registering a name again replaces its factory. It must happen before boot, which looks the
    // name up once.
    front_end_registry()[name] = factory;
}

void end_program(int code) {
    // _exit runs no exit handlers and flushes no streams, so buffered output has to be written
    // here; shut_down does not run on this path.
    std::fflush(nullptr);
    _exit(code);
}

void key_down(uint8_t scan_code, bool extended) {
    change_from_host([&] { devices->keyboard.key_down(scan_code, extended); });
}

void key_up(uint8_t scan_code, bool extended) {
    change_from_host([&] { devices->keyboard.key_up(scan_code, extended); });
}

std::optional<character_key> key_for_character(char character) {
    auto key = key_of_character(character);
    if (!key) return std::nullopt;
    return character_key{key->scan_code, key->shifted};
}

bool type_character(char character) {
    auto key = key_for_character(character);
    if (!key) return false;
    // Each step is a separate change from the host, so on the virtual clock due interrupts can run
    // between them. For "A" the order is Shift down, key down, key up, Shift up, so that Shift is
    // held for the whole press.
    if (key->shifted) key_down(scan_codes::left_shift);
    key_down(key->scan_code);
    key_up(key->scan_code);
    if (key->shifted) key_up(scan_codes::left_shift);
    return true;
}

void mouse_move_to(int x, int y) {
    change_from_host([&] { mouse_device().move_to(x, y); });
}

void mouse_button_down(int button) {
    change_from_host([&] { mouse_device().set_button(button, true); });
}

void mouse_button_up(int button) {
    change_from_host([&] { mouse_device().set_button(button, false); });
}

// Tells the host whether earlier mouse changes have been worked through, so that it can hold back
// the next one.
bool mouse_changes_taken() {
    if (!machine_ready()) return true;
    std::lock_guard lock(device_lock());
    const pic_8259 &pic = devices->pic;
    const auto line = uint8_t(1u << mouse_irq);
    // With the line masked no handler will fetch the reports, and a host waiting for that might
    // wait forever, so they count as taken.
    if (pic.mask() & line) return true;
    // A change is still under way while the device holds reports, while its interrupt is
    // requested, and while its handler has not yet acknowledged it.
    return !mouse_device().has_reports() && !((pic.requests() | pic.in_service()) & line);
}

void stick_plug(int stick, bool x_axis, bool y_axis) {
    change_from_host([&] { devices->gameport.plug(stick, x_axis, y_axis); });
}

void stick_unplug(int stick) {
    change_from_host([&] { devices->gameport.unplug(stick); });
}

void stick_move_to(int stick, double x, double y) {
    change_from_host([&] { devices->gameport.move_to(stick, x, y); });
}

void stick_button_down(int stick, int button) {
    change_from_host([&] { devices->gameport.set_button(stick, button, true); });
}

void stick_button_up(int stick, int button) {
    change_from_host([&] { devices->gameport.set_button(stick, button, false); });
}

void set_game_port_installed(bool installed) {
    // Boot wires the port from the settings, so it must be complete first or it would overwrite
    // this choice.
    boot();
    wire_game_port(installed);
}

unsigned speaker_frequency() {
    // Does not boot the machine: before that there is no speaker object to ask, and the answer is
    // 0.
    return machine_ready() ? devices->speaker.tone() : 0;
}

} // namespace virtual_pc
