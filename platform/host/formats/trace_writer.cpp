// Trace events -> JSON lines. Times are exact: microseconds printed as
// milliseconds with up to three decimals, never through a float.
#include "platform/host/formats/trace_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/host/formats/exact_ms.h"

namespace pc::host {
namespace {

void append_json_string(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

// An error here has nowhere to go: call close() first to learn of a failed write.
TraceWriter::~TraceWriter() {
  std::string ignored;
  close(ignored);
}

bool TraceWriter::open(const std::string& path, std::string& error) {
  std::string ignored;
  close(ignored);
  // write_line() cuts the file back to this length, so the count must start again with each file.
  whole_ = 0;
  return file_.open(path, error, OutputFile::Mode::kInPlace);
}

std::string TraceWriter::format(Micros t_us, std::string_view ev,
                                std::initializer_list<TraceField> fields) {
  std::string line = "{\"t\": ";
  append_exact_ms(line, t_us);
  line += ", \"ev\": ";
  append_json_string(line, ev);
  // Field names must differ from each other and from "t" and "ev": parse_trace_line refuses a
  // repeated name.
  for (const auto& [name, value] : fields) {
    line += ", ";
    append_json_string(line, name);
    line += ": ";
    line += std::to_string(value);
  }
  line += '}';
  return line;
}

void TraceWriter::record(Micros t_us, std::string_view ev,
                         std::initializer_list<TraceField> fields) {
  write_line(format(t_us, ev, fields));
}

void TraceWriter::record_program(Micros t_us, std::string_view name) {
  std::string line = format(t_us, "program", {});
  // Takes off the closing brace that format() ends with, to add a member that is text, not an
  // integer.
  line.pop_back();
  line += ", \"name\": ";
  append_json_string(line, name);
  line += '}';
  write_line(std::move(line));
}

void TraceWriter::write_line(std::string line) {
  if (!file_.is_open() || file_.failed_errno() != 0) return;
  line += '\n';
  if (file_.write(line.data(), line.size())) {
    whole_ += line.size();
    return;
  }
  // A line cut short is taken back (a pipe or a device keeps what it took).
  struct stat st {};
  // After whole lines of 40 and 50 bytes, a third that fails is cut off at 90.
  if (::fstat(file_.fd(), &st) == 0 && S_ISREG(st.st_mode)) {
    [[maybe_unused]] const int cut = ::ftruncate(file_.fd(), static_cast<off_t>(whole_));
  }
}

bool TraceWriter::close(std::string& error) {
  if (!file_.is_open()) return true;
  return file_.commit(error);
}

}  // namespace pc::host
