// The run's files in the web build: there is no disk, so each file (a shot,
// the WAV) goes to the page by its name, which keeps it for the user or a
// test (window.zel.files). A PNG goes as RGBA bytes and the page encodes it
// (the build has no libpng); its pixels are those of the headless host's PNG.
//
// The page's files have names and no folders: a path is read in the page's
// own folder ("./x.png" and "a/../x.png" are x.png), and one that leads into
// a folder, above it or to no name at all is refused before the run, as the
// command line refuses a file it cannot write.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/formats/file_writer.h"
#include "platform/host/formats/png_writer.h"
#include "platform/host/web/browser.h"
#include "platform/host/web/rgba.h"

namespace pc::host {
namespace {

// The page's name for `path`, or empty with `why` said.
std::string page_name(const std::string& path, std::string* why = nullptr) {
  auto refuse = [&](const char* reason) {
    if (why) *why = "cannot write " + path + ": " + reason;
    return std::string();
  };
  if (path.starts_with('/'))
    return refuse("the page keeps its files by name, in no folder (a name such as x.png)");
  std::vector<std::string_view> parts;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return refuse("the page has no folder above its own");
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty() || path.ends_with('/')) return refuse("no file name");
  if (parts.size() > 1)
    return refuse("the page keeps its files by name, in no folder (a name such as x.png)");
  return std::string(parts.front());
}

}  // namespace

bool write_file(const std::string& path, const void* data, std::size_t size, std::string& error) {
  const std::string name = page_name(path, &error);
  if (name.empty()) return false;
  web_hand_file(name.c_str(), static_cast<const std::uint8_t*>(data), static_cast<int>(size));
  return true;
}

bool check_writable(const std::string& path, std::string& error) {
  return !page_name(path, &error).empty();
}

std::string output_identity(const std::string& path) { return page_name(path); }

bool write_png(const std::string& path, const Picture& picture, std::string& error) {
  const std::string name = page_name(path, &error);
  if (name.empty()) return false;
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    error = "cannot write " + path + ": the picture is empty or malformed";
    return false;
  }
  std::vector<std::uint32_t> rgba;
  to_rgba(picture.pixels, rgba);
  web_hand_png(name.c_str(), reinterpret_cast<const std::uint8_t*>(rgba.data()), picture.width,
               picture.height);
  return true;
}

}  // namespace pc::host
