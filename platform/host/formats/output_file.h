// An output file of a run (a shot, the WAV, a recording, the trace) as every
// writer opens it, so that a file is either whole or not there:
//
// - Whole (the default): the bytes go to a temporary file beside the file's
//   place (".NAME.PID.N.tmp", in the folder the name resolves to through any
//   symbolic links), which takes the name by a rename once it is complete.
//   A write that fails (a full disk), a writer that gives up, or a process
//   ended by a signal (left_behind.h) removes the temporary, and an earlier
//   file of that name stays as it was. A replaced file keeps its permissions.
// - In place: the bytes go straight to the file, emptied at the open; the
//   trace is written so, a line at a time, so that even a process killed
//   outright leaves the events so far under the trace's own name.
//
// Whatever the mode, a name that is not a regular file is written in place:
// a pipe (opened without blocking: one with no reader is an error, not a
// hang), a terminal, /dev/null. A regular file whose folder takes no new
// file, but which may itself be written, is written in place too.
#pragma once

#include <cstddef>
#include <string>

namespace pc::host {

class OutputFile {
 public:
  enum class Mode { kWhole, kInPlace };

  OutputFile() = default;
  ~OutputFile();  // discards a file not committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False, with "cannot write PATH: the system's reason", when it cannot be
  // made.
  bool open(const std::string& path, std::string& error, Mode mode = Mode::kWhole);
  bool is_open() const { return fd_ >= 0; }

  // The name asked for, and the file the bytes go to now (the temporary, or
  // the file itself): for writers that open it by name (libavformat).
  const std::string& path() const { return path_; }
  const std::string& writing_path() const { return temporary_.empty() ? path_ : temporary_; }
  bool in_place() const { return temporary_.empty(); }
  int fd() const { return fd_; }

  // Writes all of it; false after a failure, whose reason commit() gives.
  bool write(const void* data, std::size_t size);
  // A writer that writes by other means notes its failure: commit() then
  // fails with it.
  void fail(int error_number);
  int failed_errno() const { return failed_errno_; }

  // Closes the file and, when whole, gives it its name. False (with "cannot
  // write PATH: reason") when a write, the close or the rename failed: the
  // temporary is then removed and an earlier file of the name is kept.
  bool commit(std::string& error);
  // Closes it and removes the temporary (a file written in place keeps
  // what was written).
  void discard();

  // A pipe the output check opened (without blocking, which tells that it
  // has a reader): the open of that pipe takes this descriptor, so that the
  // reader, kept from seeing the end meanwhile, is still there.
  static void hold_pipe(int fd);

 private:
  bool open_in_place(bool is_pipe, std::string& error);
  std::string failure(int error_number) const;

  std::string path_;
  std::string target_;     // where the name resolves to
  std::string temporary_;  // empty: written in place
  int fd_ = -1;
  int left_behind_slot_ = -1;
  int failed_errno_ = 0;
};

// Where writing `path` puts the file: the name in its folder, made absolute
// and canonical, through symbolic links, also those that lead to a file not
// there yet (a link's target is where the file would be made). The path as
// given when it cannot be resolved.
std::string output_target(const std::string& path);

}  // namespace pc::host
