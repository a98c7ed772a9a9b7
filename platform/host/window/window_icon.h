// The program's icon on its window (_NET_WM_ICON on X), read when the window
// opens from the icon files of the installation (dist/CMakeLists.txt): the
// hicolor theme's folder ZEL_ICON_DIR below the prefix, beside the
// programs' folder; the build tree holds them in the same place below its
// top. Read at run time, since the icons are shots of the programs, which
// link the window host where it is no module.
#pragma once

#include <SDL.h>

#include <string_view>

namespace pc::host {

// Sets the 128-pixel icon of `program` on `window`, else the 48-pixel one;
// nothing, and nothing said, when neither file is there or reads.
void set_window_icon(SDL_Window* window, std::string_view program);

}  // namespace pc::host
