// The terminfo entry reader on any bytes, as a damaged or hostile entry in
// ~/.terminfo would give them. Checked: it returns, within the bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/host/terminal/terminfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)pc::host::entry_has_cursor_address(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
