/*
 * Runs another recorder on a thread of its own: frames, tones and the close become jobs in a
 * bounded queue, which work() takes in order. One mutex and one condition variable guard the queue
 * and the pool of picture buffers, which return to the pool once used. open() starts the thread
 * and close() ends it.
 */
#include "platform/host/outputs/record/recorder_thread.h"

namespace pc::host {

RecorderThread::RecorderThread(std::unique_ptr<Recorder> inner) : inner_(std::move(inner)) {}

// A recording still open is closed at time 0, since destroying a joinable std::thread would
// terminate the program.
RecorderThread::~RecorderThread() {
  if (thread_.joinable()) {
    std::string ignored;
    close(0, ignored);
  }
}

bool RecorderThread::open(const std::string& path, RecordSize size, FramePeriod period,
                          std::string& error) {
  if (!inner_->open(path, size, period, error)) return false;
  thread_ = std::thread([this] { work(); });
  return true;
}

void RecorderThread::push(Job job) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.size() < kQueueLength; });
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void RecorderThread::frame(const Picture& picture, Micros at_us) {
  if (!thread_.joinable()) return;
  Job job;
  job.kind = Job::Kind::kFrame;
  {
    std::unique_lock lock(mutex_);
    // At most kPictures buffers are made; after that the caller waits here until work() gives one
    // back.
    changed_.wait(lock, [this] { return !spare_.empty() || pictures_ < kPictures; });
    if (!spare_.empty()) {
      job.picture = std::move(spare_.back());
      spare_.pop_back();
    } else {
      ++pictures_;
    }
  }
  job.picture.width = picture.width;
  job.picture.height = picture.height;
  job.picture.pixels.assign(picture.pixels.begin(), picture.pixels.end());
  job.at_us = at_us;
  ++frames_;
  push(std::move(job));
}

void RecorderThread::audio(const std::vector<ToneChange>& history, Micros until_us) {
  if (!thread_.joinable()) return;
  Job job;
  job.kind = Job::Kind::kAudio;
  // Just the tones not yet sent are copied: with 5 sent and 8 in the history, the job carries the
  // last 3. The history may grow but not shrink.
  job.new_tones.assign(history.begin() + static_cast<std::ptrdiff_t>(tones_sent_), history.end());
  tones_sent_ = history.size();
  job.at_us = until_us;
  push(std::move(job));
}

bool RecorderThread::close(Micros end_us, std::string& error) {
  if (!thread_.joinable()) {
    error = "no recording open";
    return false;
  }
  Job job;
  job.kind = Job::Kind::kClose;
  job.at_us = end_us;
  push(std::move(job));
  thread_.join();
  // join() has ended the worker, so its result can be read without the lock.
  if (!close_ok_) error = close_error_;
  return close_ok_;
}

void RecorderThread::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !jobs_.empty(); });
      job = std::move(jobs_.front());
      jobs_.pop_front();
      changed_.notify_all();
    }
    switch (job.kind) {
      case Job::Kind::kFrame: {
        // The lock is not held here, so the caller can go on queueing during a slow frame.
        inner_->frame(job.picture, job.at_us);
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(job.picture));
        changed_.notify_all();
        break;
      }
      case Job::Kind::kAudio:
        history_.insert(history_.end(), job.new_tones.begin(), job.new_tones.end());
        inner_->audio(history_, job.at_us);
        break;
      case Job::Kind::kClose:
        close_ok_ = inner_->close(job.at_us, close_error_);
        return;
    }
  }
}

}  // namespace pc::host
