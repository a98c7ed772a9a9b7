// The recordings as the rest of the program sees them: an optional part
// (modules/optional_part.h), so that a run that records nothing maps none of
// the codec libraries. Two kinds of run part come from it, both a Recording
// (recording.h) carried by the Run (run.h): --record's, the whole run, and a
// host's recording key's, added to the Run when the key is first pressed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/formats/record_format.h"
#include "platform/host/modules/optional_part.h"
#include "platform/host/run/run_part.h"

namespace pc::host {

struct RecordingSettings {
  std::string file;                // its ending picks the format
  std::optional<RecordSize> size;  // default_record_size() when not given
  std::optional<int> fps;          // nullopt: every refresh
  bool progress = false;           // progress lines on standard error
};

// A host's recording key (the window's Shift+F12), as a part of the run:
// each press starts a recording to a fresh file or ends the one under way, at
// the next refresh start; the run's end ends it too.
class RecordingKey : public RunPart {
 public:
  virtual void press() = 0;
};

struct RecordingKeySettings {
  std::string program;                     // names the lines on standard error
  std::function<std::string()> next_file;  // a fresh file for each recording
  std::optional<RecordSize> size;
  std::optional<int> fps;
  std::string key;  // the key that ends a recording, as the user is told
};

// The recordings' entry.
struct RecordPart {
  // --record=FILE's part, reporting to `errors`.
  std::unique_ptr<RunPart> (*make_output)(const RecordingSettings& settings, FileErrors& errors);
  std::unique_ptr<RecordingKey> (*make_key)(RecordingKeySettings settings);
};

inline constexpr OptionalPart<RecordPart> kRecordPart{"record"};

// The parts, from the recordings' part; nullptr with `error` (one line) when
// the program has no recordings or their module does not load.
inline const RecordPart* record_part(std::string& error) {
  if (!has_optional_part(kRecordPart)) {
    error = "recordings are not built into this program";
    return nullptr;
  }
  return optional_part(kRecordPart, error);
}

inline std::unique_ptr<RunPart> make_recording_output(const RecordingSettings& settings,
                                                      FileErrors& errors, std::string& error) {
  const RecordPart* part = record_part(error);
  return part ? part->make_output(settings, errors) : nullptr;
}

inline std::unique_ptr<RecordingKey> make_recording_key(RecordingKeySettings settings,
                                                        std::string& error) {
  const RecordPart* part = record_part(error);
  return part ? part->make_key(std::move(settings)) : nullptr;
}

}  // namespace pc::host
