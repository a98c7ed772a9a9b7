// A recorder on a thread of its own, so that scaling and encoding go on while
// the run goes on (a real-time host keeps its pace; a headless run emulates
// the next frames meanwhile).
//
// In:  the Recorder calls, on the run's thread.
// Out: the same calls, in the same order, on the recorder's thread. Pictures
//      are copied into one of a few picture buffers; when none is free the
//      run waits for the encoder, so no frame is ever dropped and memory
//      stays bounded however much faster the emulation goes. Errors come
//      back at close().
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/host/outputs/record/recorder.h"

namespace pc::host {

class RecorderThread final : public Recorder {
 public:
  explicit RecorderThread(std::unique_ptr<Recorder> inner);
  ~RecorderThread() override;

  // Opens the file on the calling thread (so that an error shows at once),
  // then starts the recorder's thread.
  bool open(const std::string& path, RecordSize size, FramePeriod period,
            std::string& error) override;
  void frame(const Picture& picture, Micros at_us) override;
  void audio(const std::vector<ToneChange>& history, Micros until_us) override;
  bool close(Micros end_us, std::string& error) override;

  // Frames handed over so far.
  std::uint64_t frames() const { return frames_; }

 private:
  // Picture buffers: one the recorder works on, one the run fills.
  static constexpr std::size_t kPictures = 2;
  // Calls waiting: a refresh brings a frame and the sound up to it.
  static constexpr std::size_t kQueueLength = 2 * kPictures + 2;

  struct Job {
    enum class Kind { kFrame, kAudio, kClose } kind = Kind::kFrame;
    Picture picture;
    std::vector<ToneChange> new_tones;  // tone changes since the last audio job
    Micros at_us = 0;
  };

  void push(Job job);
  void work();

  std::unique_ptr<Recorder> inner_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  std::vector<Picture> spare_;  // picture buffers free to copy the next into
  std::size_t pictures_ = 0;    // picture buffers made so far, kPictures at most
  bool close_ok_ = false;
  std::string close_error_;
  std::size_t tones_sent_ = 0;  // of the run's history
  std::uint64_t frames_ = 0;

  std::vector<ToneChange> history_;  // the recorder thread's copy
};

}  // namespace pc::host
