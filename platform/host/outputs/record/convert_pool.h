// The video pictures converted on several threads: scaling a picture to a
// recording of 1440x1080 and turning it into YUV costs more than encoding
// takes on one core, and each picture is independent of the others.
//
// In:  pictures, each with the frame buffer it goes into.
// Out: the buffers filled (yuv_converter.h), each with a future that is
//      ready when its conversion is done; the encoder takes them in order.
#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host/outputs/record/yuv_converter.h"

struct AVFrame;

namespace pc::host {

class ConvertPool {
 public:
  ConvertPool(int threads, RecordSize size);
  ~ConvertPool();

  // Converts `picture` into `frame`'s planes on one of the threads.
  std::shared_future<void> convert(const Picture& picture, AVFrame* frame);

 private:
  struct Task {
    Picture picture;
    AVFrame* frame = nullptr;
    std::promise<void> done;
  };
  void work();

  RecordSize size_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> tasks_;
  bool quit_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace pc::host
