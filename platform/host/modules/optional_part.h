// Optional parts: the pieces of the hosts that bring large libraries with
// them (the window's SDL2 with its display and sound stacks, chafa with GLib,
// the recordings' codecs). The build makes each one either a module, loaded
// by the first run that asks for it, so that a run that does not use it maps
// none of those libraries, or links it into the programs (zel_optional_part
// in CMake). The code that uses a part asks for it the same way either way:
//
//   // in a header both sides include: the part's name and its entry's type
//   inline constexpr OptionalPart<HostEntry> kWindowPart{"window"};
//   // in one of the part's own sources, at file scope: its entry
//   ZEL_OPTIONAL_PART(window, kWindowPart, kWindowHost)
//   // where it is used
//   const HostEntry* window = optional_part(kWindowPart, error);
//
// An entry is a struct (of function pointers, mostly) that lives as long as
// the program. The part hands it out through its one entry symbol,
// zel_part_<name>. A program's table of parts, made by the build
// (zel_link_optional_parts), tells which parts it has linked in and which
// are modules, found beside it: <folder of the executable>/../<module dir>/
// <file>, which is <prefix>/lib/<triplet>/zelpack once installed and the same
// below the build's top for the programs of a build tree (each one folder
// below that top).
// A module resolves the platform's functions from the program, which exports
// them; it is never unloaded.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace pc::host {

// An optional part: its name, and the type of the entry it hands out.
template <class EntryType>
struct OptionalPart {
  using Entry = EntryType;
  const char* name;
};

// One row of a program's table of parts: linked in (`entry`, its entry
// symbol) or a module (`module_file`, the module's file name).
struct OptionalPartRow {
  const char* name;
  const void* (*entry)();
  const char* module_file;
};

// Called once, before main, by the table the build makes for a program.
bool set_optional_parts(std::span<const OptionalPartRow> rows);

// Whether the program has the part `name`, linked in or as a module.
bool has_optional_part(std::string_view name);

// The entry of the part `name`: nullptr with `error` (one line, naming the
// module's file) when the program has no such part, or its module does not
// load or hands out no entry. A module is loaded once, on first use.
const void* optional_part_entry(std::string_view name, std::string& error);

template <class Entry>
bool has_optional_part(const OptionalPart<Entry>& part) {
  return has_optional_part(part.name);
}

template <class Entry>
const Entry* optional_part(const OptionalPart<Entry>& part, std::string& error) {
  return static_cast<const Entry*>(optional_part_entry(part.name, error));
}

}  // namespace pc::host

// Defines the entry symbol of the part `id` (the part's name, as a word),
// described by `part` (an OptionalPart) and handing out `entry`, at file
// scope.
#define ZEL_OPTIONAL_PART(id, part, entry)                                              \
  static_assert(std::string_view((part).name) == #id, "a part's symbol is its name's"); \
  static_assert(std::is_same_v<std::remove_cvref_t<decltype(entry)>,                    \
                               std::remove_cvref_t<decltype(part)>::Entry>,             \
                "the entry is of the part's entry type");                               \
  extern "C" const void* zel_part_##id() { return &(entry); }
