// The run-time library's DOS routines: drive and directory calls and the directory search over
// int 21h, the critical-error hook, and the file open that finds DOS names on the host.
#define ZBK_HOST_STDIO
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bus.h"
#include "cpu_throttle.h"
#include "dos_drives.h"
#include "machine.h"

namespace {

constexpr int dos = 0x21;
// Whether a name that starts with '/' is a host path opened as it stands (host tools only).
std::atomic<bool> host_paths{false};
// The size DOS gives the path that function 47h writes, its closing zero included.
constexpr size_t directory_buffer_bytes = 64;

// The function number goes in the high byte of AX and any subfunction in the low byte. `edx` is
// pointer-sized because it can carry a whole host address, and the registers come back by value so
// that callers can read both the result and `cflag`.
cpu_registers call_dos(uint16_t ax, uintptr_t edx = 0) {
    cpu_registers regs;
    regs.eax = ax;
    regs.edx = edx;
    call_interrupt(dos, regs);
    return regs;
}

uintptr_t address_of(const void *data) {
    return reinterpret_cast<uintptr_t>(data);
}

} // namespace

unsigned dos_get_drive() {
    // DOS counts drives from 0 and this interface from 1: with C: current, AL is 2 and the result
    // 3.
    return unsigned(call_dos(0x1900).eax & 0xFF) + 1;
}

void dos_set_drive(unsigned drive, unsigned *drive_count) {
    const cpu_registers regs = call_dos(0x0E00, (drive - 1) & 0xFF);
    if (drive_count) *drive_count = unsigned(regs.eax & 0xFF);
}

char *dos_getcwd(char *buffer, int size) {
    char directory[directory_buffer_bytes];
    cpu_registers regs;
    regs.eax = 0x4700;
    regs.esi = address_of(directory);
    call_interrupt(dos, regs);
    if (regs.cflag) {
        errno = ENOENT;
        return nullptr;
    }
    // Function 47h leaves out the drive and the leading backslash, so both are put on here: "SUB"
    // on C: becomes "C:\SUB", and the root's empty string "C:\".
    const std::string text = std::string(1, char('A' + dos_get_drive() - 1)) + ":\\" + directory;
    const size_t needed = text.size() + 1;
    if (!buffer) {
        // With no buffer given, a positive `size` is the amount to allocate and any other value
        // means just enough. "C:\SUB" needs 7 bytes, so a size of 5 fails with ERANGE before
        // anything is allocated. The caller frees the result.
        const size_t bytes = size > 0 ? size_t(size) : needed;
        if (bytes < needed || !(buffer = static_cast<char *>(std::malloc(bytes)))) {
            errno = bytes < needed ? ERANGE : ENOMEM;
            return nullptr;
        }
    } else if (size < 0 || size_t(size) < needed) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, text.c_str(), needed);
    return buffer;
}

int dos_chdir(const char *path) {
    if (call_dos(0x3B00, address_of(path)).cflag) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

unsigned dos_find_first(const char *mask, unsigned attributes, dos_find_record *record) {
    // The search call has no argument for its result area, so function 1Ah must point DOS at the
    // record first. The record also keeps the search's number, so the same one has to go to
    // dos_find_next with those bytes untouched.
    call_dos(0x1A00, address_of(record));
    cpu_registers regs;
    regs.eax = 0x4E00;
    regs.ecx = attributes & 0xFFFF;
    regs.edx = address_of(mask);
    call_interrupt(dos, regs);
    return regs.cflag ? unsigned(regs.eax & 0xFFFF) : 0;
}

unsigned dos_find_next(dos_find_record *record) {
    // Set again on every call, as another search may have moved the transfer area to its own
    // record since.
    call_dos(0x1A00, address_of(record));
    const cpu_registers regs = call_dos(0x4F00);
    return regs.cflag ? unsigned(regs.eax & 0xFFFF) : 0;
}

void dos_hook_critical_error(dos_critical_error_handler handler) {
    // install_dos_drives resets the handler to null, so one set before the drives are installed
    // would be lost; hence the boot comes first.
    virtual_pc::boot();
    virtual_pc::set_critical_error_handler(handler);
}

FILE *dos_fopen(const char *name, const char *mode) {
    if (!name || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    // A host tool's own files need no DOS, so they do not start the machine either.
    if (name[0] == '/' && host_paths) return std::fopen(name, mode);
    virtual_pc::boot();
    const virtual_pc::host_work_scope disk_time;
    // Only "w" and "a" modes may name a file that does not exist yet; "r+" writes too but needs an
    // existing one.
    const bool creates = mode[0] == 'w' || mode[0] == 'a';
    const virtual_pc::dos_resolution file = virtual_pc::resolve_dos_path(name, creates);
    if (!file.location) {
        errno = ENOENT;
        return nullptr;
    }
    const int descriptor = virtual_pc::open_beneath_drive(*file.location, mode);
    if (descriptor < 0) return nullptr;
    struct stat status;
    // The host lets a directory be opened for reading, so it has to be turned away here, after the
    // open.
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(descriptor);
        errno = EACCES;
        return nullptr;
    }
    FILE *stream = fdopen(descriptor, mode);
    // On success the stream owns the descriptor and fclose closes it; on failure it still belongs
    // to this function.
    if (!stream) close(descriptor);
    return stream;
}

namespace virtual_pc {

void use_host_paths(bool on) {
    host_paths = on;
}

} // namespace virtual_pc
