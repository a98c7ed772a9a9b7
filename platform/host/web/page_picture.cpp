/*
 * Sends the page a picture only when the frame tracker reports an update, and the screen's text
 * only when it differs from the last sent or is forced.
 */
#include "platform/host/web/page_picture.h"

#include <utility>

#include "platform/display.h"
#include "platform/host/outputs/shot_writer.h"
#include "platform/host/web/browser.h"
#include "platform/host/web/rgba.h"
#include "platform/vga.h"

namespace pc::host {

void PagePicture::present(const Vga& vga, std::uint64_t refresh, bool force) {
  if (!frames_.update(vga, refresh, force)) return;
  const Picture& picture = frames_.shown();
  to_rgba(picture.pixels, rgba_);
  web_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), picture.width, picture.height);
  // Graphics modes give an empty string, so entering one sends the page empty text once.
  std::string text = vga.graphics_mode() ? std::string() : text_shot(vga);
  if (text != text_ || force) {
    text_ = std::move(text);
    web_text(text_.c_str());
  }
}

}  // namespace pc::host
