#include "platform/host/modules/host_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace pc::host {
namespace {

// Where the modules sit, from the folder of the executable (the build's
// ZEL_MODULE_DIR below the prefix, beside the programs' folder).
constexpr std::string_view kModuleFolderFromProgram = "../" ZEL_MODULE_DIR;

std::filesystem::path program_folder() {
  std::error_code failed;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::string host_module_path(std::string_view file) {
  return (program_folder() / kModuleFolderFromProgram / file).lexically_normal().string();
}

void* host_module_symbol(std::string_view file, const char* symbol, std::string& error) {
  const std::string path = host_module_path(file);
  // Loaded again, dlopen hands back the same handle; never closed, since the
  // host's objects and their code stay in use to the end of the run.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();  // names the file
    error = why ? why : path + ": does not load";
    return nullptr;
  }
  ::dlerror();
  void* address = ::dlsym(module, symbol);
  if (address == nullptr) error = path + " has no " + symbol + ": is it from another build?";
  return address;
}

}  // namespace pc::host
