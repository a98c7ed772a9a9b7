#include "platform/host/modules/optional_part.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#if ZEL_HOST_MODULES
#include <dlfcn.h>
#endif

namespace pc::host {
namespace {

// A row of the program's table, and what asking for it gave.
struct Part {
  OptionalPartRow row;
  bool asked = false;
  const void* entry = nullptr;
  std::string error;
};

struct Parts {
  std::mutex mutex;
  std::vector<Part> parts;
};

Parts& parts() {
  static Parts table;
  return table;
}

#if ZEL_HOST_MODULES
// Where the modules sit, from the folder of the executable (the build's
// ZEL_MODULE_DIR below the prefix, beside the programs' folder).
constexpr std::string_view kModuleFolderFromProgram = "../" ZEL_MODULE_DIR;

std::string module_path(std::string_view file) {
  std::error_code failed;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  const std::filesystem::path folder = failed ? std::filesystem::path() : exe.parent_path();
  return (folder / kModuleFolderFromProgram / file).lexically_normal().string();
}

// The module's entry; nullptr with `error` when it does not load or has none.
const void* load_module(const OptionalPartRow& row, std::string& error) {
  const std::string path = module_path(row.module_file);
  // Loaded again, dlopen hands back the same handle; never closed, since the
  // part's objects and their code stay in use to the end of the run.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();  // names the file
    error = why ? why : path + ": does not load";
    return nullptr;
  }
  ::dlerror();
  const std::string symbol = std::string("zel_part_") + row.name;
  const auto entry = reinterpret_cast<const void* (*)()>(::dlsym(module, symbol.c_str()));
  if (entry == nullptr) {
    error = path + " has no " + symbol + ": is it from another build?";
    return nullptr;
  }
  return entry();
}
#endif

}  // namespace

bool set_optional_parts(std::span<const OptionalPartRow> rows) {
  Parts& table = parts();
  const std::lock_guard lock(table.mutex);
  for (const OptionalPartRow& row : rows) table.parts.emplace_back().row = row;
  return true;
}

bool has_optional_part(std::string_view name) {
  Parts& table = parts();
  const std::lock_guard lock(table.mutex);
  for (const Part& part : table.parts)
    if (part.row.name == name) return true;
  return false;
}

const void* optional_part_entry(std::string_view name, std::string& error) {
  Parts& table = parts();
  const std::lock_guard lock(table.mutex);
  for (Part& part : table.parts) {
    if (part.row.name != name) continue;
    if (!part.asked) {
      part.asked = true;
      if (part.row.entry != nullptr) {
        part.entry = part.row.entry();
      } else {
#if ZEL_HOST_MODULES
        part.entry = load_module(part.row, part.error);
#else
        part.error = std::string(name) + ": this build makes no modules";
#endif
      }
    }
    if (part.entry == nullptr) error = part.error;
    return part.entry;
  }
  error = std::string(name) + " is not built into this program";
  return nullptr;
}

}  // namespace pc::host
