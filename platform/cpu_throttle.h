// The CPU speed: a limit on the share of one host core that the program's thread gets.
#pragma once

namespace virtual_pc {

// Real-time mode: limits the calling thread (the program's) to `share` of one host core, checked
// at interrupt time so that it holds in loops that call nothing; a share of 1 or more (or none)
// leaves it at full speed.
void start_cpu_throttle(double share);
// Ends the limit; stopping the interrupt delivery calls it.
void stop_cpu_throttle();

// Work the machine does on the host for the program (the DOS reading host directories and
// files) is the disk's time, not the program's: the CPU time the calling thread spends inside
// this scope is not charged to its CPU share.
class host_work_scope {
  public:
    host_work_scope();
    ~host_work_scope();
    host_work_scope(const host_work_scope &) = delete;
    host_work_scope &operator=(const host_work_scope &) = delete;

  private:
    long long started_cpu_ns_;
};

} // namespace virtual_pc
