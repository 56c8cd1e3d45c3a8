// A computation that can wait for another one without growing the thread's stack: each task
// runs in a frame of its own on the heap, and every hand-over between tasks goes back to the
// loop in run(), which resumes the next one. The chain of waiting tasks is thus a work stack
// on the heap however long it grows, and the tasks still run in the order plain nested calls
// would. Tasks start when first awaited and run to completion.
#pragma once

#include <coroutine>
#include <utility>

namespace ch {

namespace task_loop {
// The task that run() resumes next on this thread.
inline thread_local std::coroutine_handle<> next;
}  // namespace task_loop

template <class T>
class build_task {
 public:
  struct promise_type {
    T value{};
    std::coroutine_handle<> waiting;

    build_task get_return_object() { return build_task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct resume_waiting {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> self) noexcept {
        task_loop::next = self.promise().waiting;
      }
      void await_resume() noexcept {}
    };
    resume_waiting final_suspend() noexcept { return {}; }
    void return_value(T v) { value = std::move(v); }
    void unhandled_exception() { throw; }
  };

  build_task(build_task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  build_task(const build_task&) = delete;
  build_task& operator=(const build_task&) = delete;
  ~build_task() {
    if (handle_) handle_.destroy();
  }

  // Awaiting a task has the loop run it, then resume the awaiting task with its value.
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) noexcept {
    handle_.promise().waiting = waiting;
    task_loop::next = handle_;
  }
  T await_resume() { return std::move(handle_.promise().value); }

  // Runs the task and every task it waits for to the end, one resume at a time.
  T run() {
    task_loop::next = handle_;
    while (task_loop::next) {
      const std::coroutine_handle<> current = std::exchange(task_loop::next, nullptr);
      current.resume();
    }
    return std::move(handle_.promise().value);
  }

 private:
  explicit build_task(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace ch
