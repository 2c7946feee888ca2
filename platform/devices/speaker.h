// The PC speaker: the tone it sounds now, for the front end to play, and, for tests and for a
// person without sound, a log of every change of tone on the host's standard error ("speaker:
// 600 Hz", "speaker: off").
#pragma once

#include <atomic>

namespace virtual_pc {

class pc_speaker {
  public:
    void set_logging(bool on) { logging_ = on; }
    // The timer's channel 2 and port 61h make this tone now (0: silent).
    void sound(unsigned hertz);
    unsigned tone() const { return hertz_.load(std::memory_order_relaxed); }

  private:
    std::atomic<unsigned> hertz_{0}; // read by the front end's sound thread
    bool logging_ = false;
};

} // namespace virtual_pc
