#include "platform/host/window/frame_presenter.h"

#include <algorithm>

namespace pc::host {

Rect fit_four_by_three(int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0) return {};
  Rect r;
  if (static_cast<long>(out_w) * 3 >= static_cast<long>(out_h) * 4) {
    r.h = out_h;
    r.w = static_cast<int>((static_cast<long>(out_h) * 4 + 1) / 3);  // rounded
    r.w = std::min(r.w, out_w);
  } else {
    r.w = out_w;
    r.h = static_cast<int>((static_cast<long>(out_w) * 3 + 2) / 4);
    r.h = std::min(r.h, out_h);
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

Prescale prescale_for(int pic_w, int pic_h, Rect dest, int max_texture_w, int max_texture_h) {
  Prescale s;
  if (pic_w <= 0 || pic_h <= 0) return s;
  s.x = std::max(1, (dest.w + pic_w - 1) / pic_w);
  s.y = std::max(1, (dest.h + pic_h - 1) / pic_h);
  s.x = std::max(1, std::min(s.x, max_texture_w / pic_w));
  s.y = std::max(1, std::min(s.y, max_texture_h / pic_h));
  return s;
}

FramePresenter::FramePresenter(SDL_Renderer* renderer) : renderer_(renderer) {
  targets_supported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
      info.max_texture_height > 0) {
    max_texture_w_ = info.max_texture_width;
    max_texture_h_ = info.max_texture_height;
  }
}

FramePresenter::~FramePresenter() { drop_textures(); }

void FramePresenter::drop_textures() {
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  scaled_ = source_ = nullptr;
  scaled_valid_ = false;
}

void FramePresenter::reset() {
  // The source keeps its pixels only until the next upload would replace them
  // anyway; the render target's content is gone.
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  scaled_ = nullptr;
  scaled_valid_ = false;
}

void FramePresenter::show(const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return;
  if (source_ == nullptr || picture.width != source_w_ || picture.height != source_h_) {
    drop_textures();
    source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                picture.width, picture.height);
    if (source_ == nullptr) return;
    source_w_ = picture.width;
    source_h_ = picture.height;
  }
  SDL_UpdateTexture(source_, nullptr, picture.pixels.data(),
                    picture.width * static_cast<int>(sizeof(std::uint32_t)));
  scaled_valid_ = false;
  draw();
}

void FramePresenter::redraw() {
  if (source_ != nullptr) draw();
}

void FramePresenter::draw() {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const Rect dest = fit_four_by_three(out_w, out_h);

  SDL_Texture* final_source = source_;
  if (targets_supported_) {
    const Prescale want = prescale_for(source_w_, source_h_, dest, max_texture_w_, max_texture_h_);
    if (scaled_ == nullptr || !(want == scale_)) {
      if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
      scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  source_w_ * want.x, source_h_ * want.y);
      scale_ = want;
      scaled_valid_ = false;
      if (scaled_ != nullptr) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    }
    if (scaled_ != nullptr) {
      if (!scaled_valid_) {
        SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(renderer_, scaled_);
        SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        scaled_valid_ = true;
      }
      final_source = scaled_;
    }
  }
  if (final_source == source_) {
    // No render targets: one linear step straight to the 4:3 rectangle.
    SDL_SetTextureScaleMode(source_, SDL_ScaleModeLinear);
  }

  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect d{dest.x, dest.y, dest.w, dest.h};
  SDL_RenderCopy(renderer_, final_source, nullptr, &d);
  SDL_RenderPresent(renderer_);
}

}  // namespace pc::host
