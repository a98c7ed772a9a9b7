// The --trace file: one JSON object a line, {"t": ms, "ev": "...", fields...},
// t in emulated milliseconds (decimals only where the time has them).
// Written in place, a line at a time (output_file.h), so that the file holds
// every event so far however the process ends, even killed outright. A write
// that fails (a full disk) ends the trace there, cut back to its whole lines.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/formats/output_file.h"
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
  bool is_open() const { return file_.is_open(); }

  void record(Micros t_us, std::string_view ev, std::initializer_list<TraceField> fields) override;
  // {"t": ms, "ev": "program", "name": "infoview"}: the program that made
  // the trace, its first line.
  void record_program(Micros t_us, std::string_view name);

  // Closes the file; false (with `error`) when a write failed on the way.
  bool close(std::string& error);

  // One line without its "\n", for the file and for tests.
  static std::string format(Micros t_us, std::string_view ev,
                            std::initializer_list<TraceField> fields);

 private:
  void write_line(std::string line);

  OutputFile file_;
  std::uint64_t whole_ = 0;  // the bytes of the lines written whole
};

}  // namespace pc::host
