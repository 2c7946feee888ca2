// The serial link: a COM port's UART driven by interrupts, its receive and transmit queues, and
// the modem commands that run over them.
#include <cstdio>
#include <cstring>

#include "zbk.h"

ZBK_MODULE(zlink);

uint32_t zlinkbaud = 0;
int16_t zlinkport = 0;
int16_t zlinkirq = 0;
int16_t zlinkbase = 0;
int16_t zlinkvector = 0;
int16_t zlinkfifo = 0;
std::atomic<int16_t> zlinkstatus{-1};
zlinkqueue zinbound;
zlinkqueue zoutbound;

char zlinkinit[257];
char zlinkhangup[257];
int16_t zlinkpulse = 0;
int16_t zlinkmodem = 0;

namespace {

// UART registers by offset from zlinkbase.
constexpr int data_register = 0, interrupt_enable = 1, identification = 2, fifo_control = 2,
              line_control = 3, modem_control = 4, line_status = 5;
constexpr uint8_t line_data_ready = 0x01, line_holding_empty = 0x20;
constexpr uint16_t controller_command = 0x20, controller_mask = 0x21;
constexpr uint8_t end_of_interrupt = 0x20, irq2_lowest_priority = 0xC2;
constexpr int fifo_depth = 16;
constexpr int first_irq_vector = 8;
constexpr uint32_t uart_clock = 1843200;

const int16_t standard_bases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
const int16_t standard_irqs[4] = {4, 3, 4, 3};
const int16_t micro_channel_bases[4] = {0x3F8, 0x2F8, 0x3220, 0x3228};
const int16_t micro_channel_irqs[4] = {4, 3, 3, 3};

interrupt_vector saved_vector;
int saved_vector_number = -1;

// The port's bit in the interrupt controller's mask; none for a line the master does not have.
uint8_t irq_mask_bit() {
    return zlinkirq >= 0 && zlinkirq < 8 ? uint8_t(1u << zlinkirq) : 0;
}

uint16_t uart_port(int offset) {
    return uint16_t(uint16_t(zlinkbase) + offset);
}

// Queue steps. The caller makes them with interrupts disabled, or is the handler.
void store_byte(zlinkqueue &queue, uint8_t byte) {
    int16_t head = queue.head.load(std::memory_order_relaxed);
    queue.ring[head] = byte;
    head = int16_t(head + 1 == zlinkqueuesize ? 0 : head + 1);
    queue.head.store(head, std::memory_order_relaxed);
    queue.count.fetch_add(1, std::memory_order_relaxed);
}

uint8_t take_byte(zlinkqueue &queue) {
    int16_t tail = queue.tail.load(std::memory_order_relaxed);
    const uint8_t byte = queue.ring[tail];
    tail = int16_t(tail + 1 == zlinkqueuesize ? 0 : tail + 1);
    queue.tail.store(tail, std::memory_order_relaxed);
    queue.count.fetch_sub(1, std::memory_order_relaxed);
    return byte;
}

bool queue_empty(const zlinkqueue &queue) {
    return queue.count.load(std::memory_order_relaxed) == 0;
}

void clear_queue(zlinkqueue &queue) {
    queue.tail.store(queue.head.load(std::memory_order_relaxed), std::memory_order_relaxed);
    queue.count.store(0, std::memory_order_relaxed);
}

// A queue that is full drops its oldest byte to make room, so that its count never passes
// the ring's size and the bytes it holds stay in order.
void make_room(zlinkqueue &queue) {
    if (queue.count.load(std::memory_order_relaxed) < zlinkqueuesize) return;
    take_byte(queue);
}

void append_block(zlinkqueue &queue, const uint8_t *data, uint32_t n) {
    const int16_t head = queue.head.load(std::memory_order_relaxed);
    if (head + n < uint32_t(zlinkqueuesize) &&
        queue.count.load(std::memory_order_relaxed) + n <= uint32_t(zlinkqueuesize)) {
        std::memcpy(queue.ring + head, data, n);
        queue.head.store(int16_t(head + n), std::memory_order_relaxed);
        queue.count.fetch_add(int16_t(n), std::memory_order_relaxed);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        make_room(queue);
        store_byte(queue, data[i]);
    }
}

void send_one_queued_byte() {
    if (!queue_empty(zoutbound)) port_out(uart_port(data_register), take_byte(zoutbound));
}

// One received byte into the receive queue; a byte that finds it full is lost.
void receive_one_byte() {
    const uint8_t byte = port_in(uart_port(data_register));
    if (zinbound.count.load(std::memory_order_relaxed) < zlinkqueuesize) store_byte(zinbound, byte);
}

// The two handlers differ only in how many bytes they move per cause.
template <bool with_fifo> void serve_port() {
    interrupts_disable();
    for (;;) {
        const uint8_t cause = port_in(uart_port(identification)) & 0x07;
        if (cause == 4) {
            receive_one_byte();
            while (with_fifo && (port_in(uart_port(line_status)) & line_data_ready))
                receive_one_byte();
        } else if (cause == 2) {
            for (int sent = 0; sent < (with_fifo ? fifo_depth : 1) && !queue_empty(zoutbound);
                 ++sent)
                send_one_queued_byte();
        } else if (cause == 6) {
            zlinkstatus.store(port_in(uart_port(line_status)), std::memory_order_relaxed);
        } else {
            break;
        }
    }
    port_out(controller_command, end_of_interrupt);
    interrupts_enable();
}

bool handler_installed() {
    if (saved_vector_number < 0) return false;
    const interrupt_handler now = get_vector(saved_vector_number).handler;
    return now == zuartservice || now == zfifoservice;
}

// DPMI 0300h with int 15h AH=C0h: the configuration table's linear address, or 0 when the BIOS
// does not have the service.
uint32_t configuration_table() {
    uint8_t call[50] = {};
    const uint32_t function = 0xC000;
    std::memcpy(call + 0x1C, &function, sizeof function);
    cpu_registers regs;
    regs.eax = 0x0300;
    regs.ebx = 0x15;
    regs.edi = reinterpret_cast<uintptr_t>(call);
    regs.es = data_selector();
    call_interrupt(0x31, regs);
    uint16_t flags, es, bx;
    std::memcpy(&flags, call + 0x20, 2);
    std::memcpy(&es, call + 0x22, 2);
    std::memcpy(&bx, call + 0x10, 2);
    if (regs.cflag || (flags & 1)) return 0;
    return zreallinear(uint32_t(es) << 16 | bx);
}

} // namespace

uint32_t zreallinear(uint32_t p) {
    return (p >> 16) * 16 + (p & 0xFFFF);
}

void zguessport() {
    const uint32_t table = configuration_table();
    const bool micro_channel = table != 0 && (*linear(table + 5) & 0x02);
    const int index = (zlinkport - 1) & 3; // a port number outside 1-4 stays inside the tables
    if (zlinkirq == -1) zlinkirq = (micro_channel ? micro_channel_irqs : standard_irqs)[index];
    if (zlinkbase == -1) zlinkbase = (micro_channel ? micro_channel_bases : standard_bases)[index];
}

void zfindvector() {
    if (zlinkvector != -1) return;
    for (int vector = 0x60; vector <= 0x66; ++vector) {
        const uint8_t *entry = linear(uint32_t(vector) * 4);
        const uint16_t offset = uint16_t(entry[0] | entry[1] << 8);
        const uint16_t segment = uint16_t(entry[2] | entry[3] << 8);
        if ((offset == 0 && segment == 0) || *linear(segment * 16u + offset) == 0xCF) {
            zlinkvector = int16_t(vector);
            return;
        }
    }
    zlinkvector = 0x67;
}

void zopenport() {
    const uint32_t rate = zlinkbaud == 14400 ? 19200 : zlinkbaud;
    const uint32_t divisor = rate == 0 ? 0 : uart_clock / (rate * 16);
    port_out(uart_port(line_control), 0x80);
    port_out(uart_port(interrupt_enable), 0);
    port_out(uart_port(data_register), uint8_t(divisor));
    port_out(uart_port(line_control), 0x03);

    port_out(uart_port(fifo_control), 0x41);
    zlinkfifo = (port_in(uart_port(identification)) & 0xF8) == 0xC0 ? 1 : 0;
    if (!zlinkfifo) port_out(uart_port(fifo_control), 0);

    port_out(uart_port(interrupt_enable), 0);
    port_out(uart_port(modem_control), (port_in(uart_port(modem_control)) & 0xE4) | 0x0B);
    port_in(uart_port(data_register));
    port_in(uart_port(identification));

    // Opened twice, the first saved handler stays the one to put back.
    const int vector = zlinkirq + first_irq_vector;
    if (!handler_installed() || saved_vector_number != vector) {
        saved_vector = get_vector(vector);
        saved_vector_number = vector;
    }
    set_vector(vector, {zlinkfifo ? zfifoservice : zuartservice, code_selector()});
    port_out(controller_mask, port_in(controller_mask) & ~irq_mask_bit());

    interrupts_disable();
    port_out(uart_port(interrupt_enable), 0x07);
    port_out(controller_command, irq2_lowest_priority);
    interrupts_enable();
}

// Closing a port that was never opened touches the UART and the mask but has no handler to
// put back. It runs with interrupts disabled: it starts only once a handler that is running has
// returned, and none starts before the line is masked and the old vector back, so no handler of
// the port runs once it has returned.
void zcloseport() {
    interrupts_disable();
    port_out(uart_port(interrupt_enable), 0);
    port_out(uart_port(modem_control), 0);
    port_out(uart_port(fifo_control), 0);
    port_out(controller_mask, port_in(controller_mask) | irq_mask_bit());
    if (saved_vector_number >= 0) set_vector(saved_vector_number, saved_vector);
    saved_vector_number = -1;
    interrupts_enable();
}

int32_t zreceivebyte() {
    if (queue_empty(zinbound)) return -1;
    interrupts_disable();
    const int32_t byte = queue_empty(zinbound) ? -1 : take_byte(zinbound);
    interrupts_enable();
    return byte;
}

void zqueueblock(const uint8_t *data, uint32_t n) {
    interrupts_disable();
    append_block(zoutbound, data, n);
    interrupts_enable();
}

void zqueuebyte(uint8_t b) {
    interrupts_disable();
    make_room(zoutbound);
    store_byte(zoutbound, b);
    interrupts_enable();
}

void zpushoutbound() {
    interrupts_disable();
    send_one_queued_byte();
    interrupts_enable();
}

void zsendbytes(const uint8_t *data, uint32_t n) {
    interrupts_disable();
    if (zoutbound.count.load(std::memory_order_relaxed) + n > uint32_t(zlinkqueuesize))
        clear_queue(zoutbound);
    append_block(zoutbound, data, n);
    // Started whenever the holding register is empty, not only when the whole transmitter is:
    // a byte queued while the previous one still shifts out would otherwise wait for the next
    // send, since no further holding-register-empty interrupt comes.
    if ((port_in(uart_port(line_status)) & line_holding_empty) && !queue_empty(zoutbound))
        send_one_queued_byte();
    interrupts_enable();
}

void zclearinbound() {
    interrupts_disable();
    clear_queue(zinbound);
    interrupts_enable();
}

void zclearoutbound() {
    interrupts_disable();
    clear_queue(zoutbound);
    interrupts_enable();
}

void zuartservice() {
    serve_port<false>();
}

void zfifoservice() {
    serve_port<true>();
}

// ---------------------------------------------------------------------------------------------
// Modem commands

namespace {

constexpr unsigned character_pause_ms = 20;
constexpr unsigned hang_up_pause_ms = 1250;
constexpr int reply_capacity = 80;
constexpr uint8_t escape_key = 27;

// The BIOS keyboard: the key word waiting (0 for none), and the key read.
uint16_t key_waiting() {
    cpu_registers regs;
    regs.eax = 0x0100;
    call_interrupt(0x16, regs);
    return uint16_t(regs.eax);
}

uint16_t read_key() {
    cpu_registers regs;
    regs.eax = 0x0000;
    call_interrupt(0x16, regs);
    return uint16_t(regs.eax);
}

} // namespace

void zsendcommand(const char *s) {
    for (; *s; ++s) {
        const uint8_t character = uint8_t(*s);
        zsendbytes(&character, 1);
        delay(character_pause_ms);
    }
    const uint8_t carriage_return = '\r';
    zsendbytes(&carriage_return, 1);
}

int32_t zawaitreply(const char *text) {
    char line[reply_capacity];
    int length = 0;
    const size_t wanted = std::strlen(text);
    for (;;) {
        if (key_waiting() != 0) {
            if ((read_key() & 0xFF) == escape_key) return 0;
            continue;
        }
        const int32_t byte = zreceivebyte();
        if (byte < 0) continue;
        if (byte == '\n' || length == reply_capacity - 1) {
            line[length] = '\0';
            if (std::strncmp(line, text, wanted) == 0) return 1;
            length = 0;
            continue;
        }
        if (byte >= 32) line[length++] = char(byte);
    }
}

int32_t zprimemodem() {
    if (zlinkinit[0] == '\0') return 1;
    zsendcommand(zlinkinit);
    return zawaitreply("OK");
}

int32_t zplacecall(const char *number) {
    zlinkmodem = 1;
    zprimemodem();
    char command[reply_capacity];
    std::snprintf(command, sizeof command, zlinkpulse ? "ATDP%s" : "ATDT%s", number);
    zsendcommand(command);
    return zawaitreply("CONNECT");
}

int32_t zpickup() {
    zlinkmodem = 1;
    zprimemodem();
    if (!zawaitreply("RING")) return 0;
    zsendcommand("ATA");
    return zawaitreply("CONNECT");
}

void zdropline() {
    const uint16_t control = uart_port(modem_control);
    port_out(control, port_in(control) & ~0x01);
    delay(hang_up_pause_ms);
    port_out(control, port_in(control) | 0x01);
    zsendcommand("+++");
    delay(hang_up_pause_ms);
    zsendcommand(zlinkhangup[0] ? zlinkhangup : "ATH0");
    delay(hang_up_pause_ms);
    while (zreceivebyte() != -1) {
    }
}
