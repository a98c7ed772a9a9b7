// The picture pipeline of frame_presenter.h on a graphics card: a streaming
// texture of the picture's size, a render target of whole multiples of it
// drawn with nearest pixels, and that target drawn linearly into the 4:3
// rectangle, presented with vsync where the driver gives it.
#pragma once

#include <SDL.h>

#include "platform/host/window/frame_presenter.h"

namespace pc::host {

class TexturePresenter final : public FramePresenter {
 public:
  // Takes the renderer over.
  explicit TexturePresenter(SDL_Renderer* renderer);
  ~TexturePresenter() override;
  TexturePresenter(const TexturePresenter&) = delete;
  TexturePresenter& operator=(const TexturePresenter&) = delete;

  void present(const Picture& picture, bool changed) override;
  void reset() override;
  bool vsync() const override { return vsync_; }

 private:
  void upload(const Picture& picture);
  void draw();
  void drop_textures();

  SDL_Renderer* renderer_;
  bool vsync_ = false;
  bool targets_supported_ = false;
  int max_texture_w_ = 4096, max_texture_h_ = 4096;
  SDL_Texture* source_ = nullptr;  // the picture, sampled with nearest pixels
  SDL_Texture* scaled_ = nullptr;  // the pre-scaled picture, sampled linearly
  int source_w_ = 0, source_h_ = 0;
  Prescale scale_;
  bool scaled_valid_ = false;  // scaled_ holds the current source
};

}  // namespace pc::host
