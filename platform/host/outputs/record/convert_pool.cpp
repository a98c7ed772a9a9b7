/*
 * Runs a fixed set of threads that take conversions from one mutex-guarded queue in the order they
 * were queued, though they may finish in another. The caller keeps each frame alive, and leaves
 * its buffer alone, until that conversion's future is ready.
 */
#include "platform/host/outputs/record/convert_pool.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace pc::host {

ConvertPool::ConvertPool(int threads, RecordSize size) : size_(size) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

// Conversions still queued are finished before the joins return, because work() leaves its loop
// only once the queue is empty.
ConvertPool::~ConvertPool() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  for (std::thread& t : threads_) t.join();
}

std::shared_future<void> ConvertPool::convert(const Picture& picture, AVFrame* frame) {
  Task task;
  task.picture = picture;
  task.frame = frame;
  std::shared_future<void> done = task.done.get_future().share();
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  changed_.notify_one();
  return done;
}

void ConvertPool::work() {
  YuvConverter converter;  // each thread its own scaler and buffers
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return quit_ || !tasks_.empty(); });
      if (tasks_.empty()) return;  // quitting with nothing left to do
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    converter.convert(task.picture, size_, task.frame->data, task.frame->linesize);
    task.done.set_value();
  }
}

}  // namespace pc::host
