// Where chafa's renderer comes from: its optional part.
#include "platform/host/terminal/picture_renderer.h"

namespace pc::host {

MakePictureRenderer chafa_renderer_maker(std::string& error) {
  if (!has_optional_part(kChafaPart)) {
    error = "--picture=chafa: this build has no chafa (--picture=blocks draws half blocks)";
    return nullptr;
  }
  std::string why;
  const ChafaPart* chafa = optional_part(kChafaPart, why);
  if (chafa == nullptr) error = "--picture=chafa: " + why;
  return chafa ? chafa->make : nullptr;
}

}  // namespace pc::host
