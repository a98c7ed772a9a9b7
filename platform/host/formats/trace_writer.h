// The --trace file: one JSON object a line, {"t": ms, "ev": "...", fields...},
// t in emulated milliseconds (decimals only where the time has them).
#pragma once

#include <cstdio>
#include <string>

#include "platform/trace.h"

namespace pc::host {

class TraceWriter : public TraceSink {
 public:
  TraceWriter() = default;
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // False (with `error` saying why) when the file cannot be created.
  bool open(const std::string& path, std::string& error);
  bool is_open() const { return file_ != nullptr; }

  void record(Micros t_us, std::string_view ev, std::initializer_list<TraceField> fields) override;

  // Flushes and closes; false (with `error`) when a write failed on the way.
  bool close(std::string& error);

  // One line without its "\n", for the file and for tests.
  static std::string format(Micros t_us, std::string_view ev,
                            std::initializer_list<TraceField> fields);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  int failed_errno_ = 0;  // why the first write failed; 0 when none did
};

}  // namespace pc::host
