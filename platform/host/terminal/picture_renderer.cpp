// Where chafa's renderer comes from in this build.
#include "platform/host/terminal/picture_renderer.h"

#ifdef ZEL_CHAFA_MODULE
#include "platform/host/modules/host_module.h"
#endif

namespace pc::host {

MakePictureRenderer chafa_renderer_maker(std::string& error) {
#ifdef ZEL_CHAFA_MODULE
  std::string why;
  auto make = reinterpret_cast<MakePictureRenderer>(
      host_module_symbol(ZEL_CHAFA_MODULE, "zel_chafa_picture_renderer", why));
  if (make == nullptr) error = "--picture=chafa: " + why;
  return make;
#elif ZEL_HAVE_CHAFA
  (void)error;
  return zel_chafa_picture_renderer;
#else
  error = "--picture=chafa: this build has no chafa (--picture=blocks draws half blocks)";
  return nullptr;
#endif
}

}  // namespace pc::host
