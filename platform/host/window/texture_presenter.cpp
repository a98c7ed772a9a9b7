/*
 * Draws the picture in up to two steps: an upload into source_, a whole-number enlargement into
 * scaled_, then a linear copy to the window. scaled_valid_ ties the steps together: a new upload
 * clears it, and draw() refills the target only then, so a plain repaint costs just the last copy.
 */
#include "platform/host/window/texture_presenter.h"

namespace pc::host {

TexturePresenter::TexturePresenter(SDL_Renderer* renderer) : renderer_(renderer) {
  targets_supported_ = SDL_RenderTargetSupported(renderer_) == SDL_TRUE;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // A limit reported as 0 says nothing usable, so the defaults stay.
    if (info.max_texture_width > 0 && info.max_texture_height > 0) {
      max_texture_w_ = info.max_texture_width;
      max_texture_h_ = info.max_texture_height;
    }
  }
}

TexturePresenter::~TexturePresenter() {
  // Textures go before the renderer, which would destroy those it still owns and leave these
  // pointers dangling.
  drop_textures();
  SDL_DestroyRenderer(renderer_);
}

void TexturePresenter::drop_textures() {
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  if (source_ != nullptr) SDL_DestroyTexture(source_);
  scaled_ = source_ = nullptr;
  scaled_valid_ = false;
}

void TexturePresenter::reset() {
  // source_ stays, so the next present() can rebuild the target without a changed picture.
  if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
  scaled_ = nullptr;
  scaled_valid_ = false;
}

void TexturePresenter::present(const Picture& picture, bool changed) {
  if (picture.width <= 0 || picture.height <= 0) return;
  // A missing source is uploaded even for an unchanged picture, which also retries after a failed
  // creation.
  if (changed || source_ == nullptr) upload(picture);
  if (source_ != nullptr) draw();
}

void TexturePresenter::upload(const Picture& picture) {
  if (source_ == nullptr || picture.width != source_w_ || picture.height != source_h_) {
    // The target goes too: draw() compares only the multiples, and would keep one sized for the
    // old picture.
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
}

void TexturePresenter::draw() {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const Rect dest = fit_four_by_three(out_w, out_h);

  SDL_Texture* final_source = source_;
  if (targets_supported_) {
    const Prescale want = prescale_for(source_w_, source_h_, dest, max_texture_w_, max_texture_h_);
    // The target depends on the multiples, not on the window's exact size, so small resizes reuse
    // it. For a 320x200 picture, multiples of 3 and 4 make it 960x800.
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
        // Nearest sampling at whole multiples turns each pixel into an even block, leaving only
        // the final step to blend edges.
        SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(renderer_, scaled_);
        SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        scaled_valid_ = true;
      }
      final_source = scaled_;
    }
  }
  // Also reached when the target could not be created.
  if (final_source == source_) {
    // No render targets: one linear step straight to the 4:3 rectangle.
    SDL_SetTextureScaleMode(source_, SDL_ScaleModeLinear);
  }

  // The whole output is cleared for each frame, as its contents are undefined after a present;
  // this also paints the bars.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect d{dest.x, dest.y, dest.w, dest.h};
  SDL_RenderCopy(renderer_, final_source, nullptr, &d);
  SDL_RenderPresent(renderer_);
}

}  // namespace pc::host
