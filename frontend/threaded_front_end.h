// A front end whose work runs on its own thread, and its registration with the machine under a
// name. `prepare` runs on the thread that boots the machine, before the program goes on, and
// gives what the front end's thread then runs.
#pragma once

#include "front_end_thread.h"
#include "machine.h"

#include <functional>
#include <memory>
#include <string>

namespace frontend {

using front_end_body = std::function<void(const stop_signal &signal)>;
using front_end_preparation = front_end_body (*)();

template <front_end_preparation prepare>
class threaded_front_end final : public virtual_pc::front_end {
  public:
    void start() override { thread_.start(prepare()); }
    void stop(int exit_code) override { thread_.stop(exit_code); }

  private:
    front_end_thread thread_;
};

// Called from a static initializer in the front end's own file.
template <front_end_preparation prepare> bool register_threaded_front_end(const std::string &name) {
    virtual_pc::register_front_end(name, []() -> std::unique_ptr<virtual_pc::front_end> {
        return std::make_unique<threaded_front_end<prepare>>();
    });
    return true;
}

} // namespace frontend
