// Trace events -> JSON lines. Times are exact: microseconds printed as
// milliseconds with up to three decimals, never through a float.
#include "platform/host/formats/trace_writer.h"

#include <cerrno>
#include <cstring>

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

TraceWriter::~TraceWriter() {
  std::string ignored;
  close(ignored);
}

bool TraceWriter::open(const std::string& path, std::string& error) {
  std::string ignored;
  close(ignored);
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // A line at a time, so that the file holds every event so far even when
  // the process is killed.
  std::setvbuf(file_, nullptr, _IOLBF, 0);
  path_ = path;
  failed_errno_ = 0;
  return true;
}

std::string TraceWriter::format(Micros t_us, std::string_view ev,
                                std::initializer_list<TraceField> fields) {
  std::string line = "{\"t\": ";
  append_exact_ms(line, t_us);
  line += ", \"ev\": ";
  append_json_string(line, ev);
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
  if (!file_) return;
  std::string line = format(t_us, ev, fields);
  line += '\n';
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() && failed_errno_ == 0)
    failed_errno_ = errno != 0 ? errno : EIO;
}

bool TraceWriter::close(std::string& error) {
  if (!file_) return true;
  if (std::fflush(file_) != 0 && failed_errno_ == 0) failed_errno_ = errno;
  if (std::fclose(file_) != 0 && failed_errno_ == 0) failed_errno_ = errno;
  file_ = nullptr;
  if (failed_errno_ != 0) {
    error = "cannot write " + path_ + ": " + std::strerror(failed_errno_);
    return false;
  }
  return true;
}

}  // namespace pc::host
